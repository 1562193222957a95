/*
 * Keeps the player's stored items as a list of object references plus one count per item type, and
 * defines the item and consumer components that go with it. Storing and taking out change list and
 * counts together, because for a stackable type the list holds one object while the count tells
 * how many there are. The three take-out operations share takeOut, which removes an item by
 * instance id and passes it to the matching interaction manager method; that method may store it
 * again through addInventoryItem. A consumed object is destroyed by its InventoryConsumer after
 * the effect reports its end.
 */
#include "interaction/inventory.h"

#include <algorithm>

#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "interaction/interaction_manager.h"

namespace corvalt {

// The names are looked up by enum value, so their order must follow eInventoryItems: 3 gives
// "MONEDA". A value outside 0 to 26 comes back as its number, so 27 gives "27". A new item type
// needs kItemTypes raised and a name added here, since an unfilled slot would be a null pointer.
std::string eInventoryItemsName(eInventoryItems type) {
    static constexpr std::array<const char*, InventoryManagerScript::kItemTypes> kNames = {
        "KEYCARD", "BATTERY",  "USBKEY",    "MONEDA",   "LIBRO",      "KEY1",    "KLABO1",
        "KLABO2",  "SPRAY",    "CIZALLA",   "PALANCA",  "LLAVEOFI",   "KEYELECTRI", "CABLEOK",
        "MASKPESTE", "MASKHUNTER", "CUTLASER", "PLUTON", "BOMBPART", "SUPERBOMB", "MADERA",
        "FUSIBLE", "KEYWATER", "ANT1",      "ANT2",     "ANT3",       "WEAPBREAK",
    };
    const int i = static_cast<int>(type);
    if (i < 0 || i >= InventoryManagerScript::kItemTypes) return std::to_string(i);
    return kNames[static_cast<std::size_t>(i)];
}

// ---- InventoryManagerScript ------------------------------------------------------------------

void InventoryManagerScript::describe(eng::TypeBuilder<InventoryManagerScript>& t) {
    t.op("clearInventoryItems", &InventoryManagerScript::clearInventoryItems)
        .op("sortInventory", &InventoryManagerScript::sortInventory)
        .op("dropItemFromInventory", &InventoryManagerScript::dropItemFromInventory)
        .op("holdItemFromInventory", &InventoryManagerScript::holdItemFromInventory)
        .op("consumeItemFromInventory", &InventoryManagerScript::consumeItemFromInventory);
}

void InventoryManagerScript::awake() { claimInstance(kDuplicateLine); }

// Gives write access to a type's count. For a type out of range it logs and returns a shared
// scratch value, set to 0 on each such call, so a caller's += or -= never touches memory outside
// the array.
std::int32_t& InventoryManagerScript::countOf(eInventoryItems type) {
    static std::int32_t scratch = 0;
    const int i = static_cast<int>(type);
    if (i < 0 || i >= kItemTypes) {
        log().error("VekInventoryManagerScript:: no item type " + std::to_string(i) + ".");
        scratch = 0;
        return scratch;
    }
    return inventoryQuantities[static_cast<std::size_t>(i)];
}

// The read-only counterpart of countOf: an unknown type simply counts as 0, without a log line.
int InventoryManagerScript::inventoryQuantity(eInventoryItems type) const {
    const int i = static_cast<int>(type);
    if (i < 0 || i >= kItemTypes) return 0;
    return inventoryQuantities[static_cast<std::size_t>(i)];
}

bool InventoryManagerScript::addInventoryItem(InteractableInventoryItemScript& item) {
    const eInventoryItems type = item.InventoryItemType();
    bool added = false;
    // The count is tested before it grows. The first stackable of a type finds 0 and is listed;
    // the second finds 1, is only counted, and false tells the caller that its object is not
    // needed. Items that don't stack are listed each time, so two of them make two entries and a
    // count of 2.
    if (!item.Stackable() || inventoryQuantity(type) == 0) {
        inventoryItems.emplace_back(&item);
        added = true;
    }
    countOf(type) += 1;
    return added;
}

InteractableInventoryItemScript* InventoryManagerScript::removeInventoryItem(int instanceID) {
    // References whose object is gone are skipped. The id is narrowed to int exactly as
    // getInventoryData does it, so ids from the view data match.
    auto it = std::find_if(inventoryItems.begin(), inventoryItems.end(), [instanceID](const auto& ref) {
        return ref && static_cast<int>(ref->gameObject().instanceId()) == instanceID;
    });
    if (it == inventoryItems.end()) return nullptr;
    InteractableInventoryItemScript* item = it->get();
    const eInventoryItems type = item->InventoryItemType();
    // With a count of 3, a copy is handed out, the stored object stays listed under the same id
    // and the count becomes 2. At 1 this branch is skipped and the stored object itself leaves the
    // list.
    if (item->Stackable() && inventoryQuantity(type) != 1) {
        eng::GameObject& stored = item->gameObject();
        eng::GameObject* copy =
            item->stackTemplate.empty() ? nullptr : world().instantiate(item->stackTemplate, stored.parent());
        auto* copied = copy ? copy->getComponent<InteractableInventoryItemScript>() : nullptr;
        // The count has not changed yet, so a failed copy leaves the stack as it was. An object
        // that was made without an item component is destroyed again.
        if (!copied) {
            log().error("VekInventoryManagerScript.removeInventoryItem():: '" + stored.name() +
                        "' is stacked but its stackTemplate '" + item->stackTemplate +
                        "' makes no inventory item; nothing is taken out.");
            if (copy) world().destroy(*copy);
            return nullptr;
        }
        copy->setName(stored.name());
        copy->transform().setPosition(stored.transform().position());
        // The copy is handed out inactive, like a stored object, so callers can treat both alike
        // and wake it themselves.
        copy->setActive(false);
        countOf(type) -= 1;
        return copied;
    }
    // Erasing invalidates the iterator, which is why item and type were read from it beforehand.
    inventoryItems.erase(it);
    countOf(type) -= 1;
    return item;
}

// Shared body of the drop, hold and consume operations; handover is the interaction manager method
// that receives the item, and operation only names the caller in the log.
int InventoryManagerScript::takeOut(int instanceID, const char* operation, Handover handover) {
    InteractableInventoryItemScript* item = removeInventoryItem(instanceID);
    if (!item) {
        log().error(std::string("VekInventoryManagerScript.") + operation +
                    "() could not find inventory item with instanceID '" + std::to_string(instanceID) + "'");
        return -1;
    }
    // Read before the handover, which may destroy the item. The result is therefore the count
    // right after removal, and an item that the handover stores again is not included in it.
    const int remaining = inventoryQuantity(item->InventoryItemType());
    // A manager on the same object is preferred; the global instance is used only when there is
    // none.
    if (InteractionManagerScript* manager = getComponent<InteractionManagerScript>())
        (manager->*handover)(item);
    else if (InteractionManagerScript::Instance)
        (InteractionManagerScript::Instance->*handover)(item);
    return remaining;
}

int InventoryManagerScript::dropItemFromInventory(int instanceID) {
    return takeOut(instanceID, "dropItemFromInventory", &InteractionManagerScript::dropObjectFromInventory);
}

int InventoryManagerScript::holdItemFromInventory(int instanceID) {
    return takeOut(instanceID, "holdItemFromInventory", &InteractionManagerScript::holdObjectFromInventory);
}

int InventoryManagerScript::consumeItemFromInventory(int instanceID) {
    return takeOut(instanceID, "consumeItemFromInventory", &InteractionManagerScript::consumeObjectFromInventory);
}

void InventoryManagerScript::sortInventory() {
    std::stable_sort(inventoryItems.begin(), inventoryItems.end(), [](const auto& a, const auto& b) {
        // Dead references get the key 27, one past the last item type, so they gather at the end.
        const int ta = a ? static_cast<int>(a->InventoryItemType()) : InventoryManagerScript::kItemTypes;
        const int tb = b ? static_cast<int>(b->InventoryItemType()) : InventoryManagerScript::kItemTypes;
        return ta < tb;
    });
}

std::vector<InventoryItemData> InventoryManagerScript::getInventoryData() {
    // Sorting changes the stored list itself, not just the returned records.
    sortInventory();
    std::vector<InventoryItemData> data;
    for (const auto& ref : inventoryItems) {
        const InteractableInventoryItemScript* item = ref.get();
        if (!item) continue;
        InventoryItemData d;
        d.ItemName = item->ItemName();
        d.ItemImage = item->ItemImage();
        d.ItemDescription = item->ItemDescription();
        d.Stackable = item->Stackable();
        // This is the total for the type, so two unstackable items of one type give two records
        // that both say 2.
        d.Quantity = inventoryQuantity(item->InventoryItemType());
        d.CanBeHeld = item->CanBeHeld();
        d.CanBeDropped = item->CanBeDropped();
        d.CanBeConsumed = item->CanBeConsumed();
        d.InstanceID = static_cast<int>(item->gameObject().instanceId());
        data.push_back(std::move(d));
    }
    return data;
}

// Checks the whole amount first, so a request for more than is held removes nothing. A quantity of
// 0 or less passes the check but runs no loop pass.
void InventoryManagerScript::destroyInventoryItemsOfType(eInventoryItems type, int quantity) {
    const int count = inventoryQuantity(type);
    if (count < quantity) {
        log().error("VekInventoryManagerScript.destroyInventoryItemsOfType() asked to destroy " +
                    std::to_string(quantity) + " items of type '" + eInventoryItemsName(type) +
                    "', but there are only " + std::to_string(count) + " items. Doing nothing.");
        return;
    }
    for (int n = 0; n < quantity; ++n) {
        auto it = std::find_if(inventoryItems.begin(), inventoryItems.end(), [type](const auto& ref) {
            return ref && ref->InventoryItemType() == type;
        });
        if (it == inventoryItems.end()) continue;
        // Destroying 3 from a stack of 3 lowers the count to 2 and then to 1; the third pass falls
        // through and destroys the listed object.
        if ((*it)->Stackable() && inventoryQuantity(type) != 1) {
            countOf(type) -= 1;
            continue;
        }
        InteractableInventoryItemScript* item = it->get();
        inventoryItems.erase(it);
        world().destroy(item->gameObject());
        countOf(type) -= 1;
    }
}

// Destroys the listed objects and zeroes the counts of all types; the notes are kept.
void InventoryManagerScript::clearInventoryItems() {
    for (const auto& ref : inventoryItems)
        if (InteractableInventoryItemScript* item = ref.get()) world().destroy(item->gameObject());
    inventoryItems.clear();
    inventoryQuantities.fill(0);
}

// ---- InventoryConsumer ---------------------------------------------------------------------------

void InventoryConsumer::describe(eng::TypeBuilder<InventoryConsumer>& t) {
    t.op("consumeItem", &InventoryConsumer::consumeItem).op("finishConsumption", &InventoryConsumer::finishConsumption);
}

void InventoryConsumer::update() {
    // The destroyed() test keeps an object that is already marked from being destroyed a second
    // time.
    if (consumptionCompleted && !gameObject().destroyed()) world().destroy(gameObject());
}

// ---- InteractableInventoryItemScript ----------------------------------------------------------

void InteractableInventoryItemScript::describe(eng::TypeBuilder<InteractableInventoryItemScript>& t) {
    describePickup(t);
    t.field("inventoryItemType", &InteractableInventoryItemScript::inventoryItemType)
        .field("inventoryQuantity", &InteractableInventoryItemScript::inventoryQuantity)
        .field("directoInventario", &InteractableInventoryItemScript::directoInventario)
        .field("pickupPermitted", &InteractableInventoryItemScript::pickupPermitted)
        .field("canBeHeld", &InteractableInventoryItemScript::canBeHeld)
        .field("canBeDropped", &InteractableInventoryItemScript::canBeDropped)
        .field("canBeConsumed", &InteractableInventoryItemScript::canBeConsumed)
        .field("itemName", &InteractableInventoryItemScript::itemName)
        .field("itemImage", &InteractableInventoryItemScript::itemImage)
        .field("stackable", &InteractableInventoryItemScript::stackable)
        .field("soyMoneda", &InteractableInventoryItemScript::soyMoneda)
        .field("stackTemplate", &InteractableInventoryItemScript::stackTemplate)
        .op("consumeInventoryItem", &InteractableInventoryItemScript::consumeInventoryItem)
        .op("CambiaPickup", &InteractableInventoryItemScript::CambiaPickup)
        .op("restarPickup", &InteractableInventoryItemScript::restarPickup);
}

void InteractableInventoryItemScript::awake() {
    InteractablePickupScript::awake();
    // Set after the base awake() so that nothing done there can override it. The held type decides
    // in holdObjectFromInventory whether an item returns to the inventory or is thrown.
    interactionType = eInteractionType::INVENTORY;
    pickupPermitted = true;
    // A missing body is only reported; storing the item still works, as putObjectIntoInventory
    // tests for one.
    if (!getComponent<eng::Rigidbody>())
        log().error("Object '" + gameObject().name() +
                    "' is missing a RigidBody. Inventory Items must have a RigidBody componenent. "
                    "Add one to the object in its level file.");
}

void InteractableInventoryItemScript::start() {
    InteractablePickupScript::start();
    // The consumer is looked up once, and only for items marked consumable by now. If
    // canBeConsumed is turned on later, myConsumer stays empty and consumeInventoryItem does
    // nothing.
    if (!canBeConsumed) return;
    myConsumer = getComponent<InventoryConsumer>();
    if (!myConsumer)
        log().warning("VekInteractableInventoryItemScript:: Object '" + gameObject().name() +
                      "' has no VekInventoryConsumer attached, but is marked as consumable! Consuming this item "
                      "will cause errors.");
}

// Starts the consumer directly and leaves the inventory's list and count alone, unlike
// consumeItemFromInventory.
void InteractableInventoryItemScript::consumeInventoryItem() {
    if (!canBeConsumed) return;
    if (InventoryConsumer* c = myConsumer.get()) c->consumeItem();
}

void InteractableInventoryItemScript::CambiaPickup() {
    pickupPermitted = true;
    log().info("Cogeme");
}

// The ban starts at once and the sequence lifts it later, unless CambiaPickup does so earlier.
void InteractableInventoryItemScript::restarPickup() {
    pickupPermitted = false;
    startSequence("PermitLater", PermitLater());
}

eng::Sequence InteractableInventoryItemScript::PermitLater() {
    co_await eng::wait(1.5);
    pickupPermitted = true;
}

}  // namespace corvalt
