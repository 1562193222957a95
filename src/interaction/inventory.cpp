#include "interaction/inventory.h"

#include <algorithm>

#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"

namespace corvalt {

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
    t.op("clearInventoryItems", &InventoryManagerScript::clearInventoryItems);
}

void InventoryManagerScript::awake() { claimInstance(kDuplicateLine); }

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

int InventoryManagerScript::inventoryQuantity(eInventoryItems type) const {
    const int i = static_cast<int>(type);
    if (i < 0 || i >= kItemTypes) return 0;
    return inventoryQuantities[static_cast<std::size_t>(i)];
}

bool InventoryManagerScript::addInventoryItem(InteractableInventoryItemScript& item) {
    const eInventoryItems type = item.InventoryItemType();
    bool added = false;
    if (!item.Stackable() || inventoryQuantity(type) == 0) {
        inventoryItems.emplace_back(&item);
        added = true;
    }
    countOf(type) += 1;
    return added;
}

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

void InventoryManagerScript::clearInventoryItems() {
    for (const auto& ref : inventoryItems)
        if (InteractableInventoryItemScript* item = ref.get()) world().destroy(item->gameObject());
    inventoryItems.clear();
    inventoryQuantities.fill(0);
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
        .op("CambiaPickup", &InteractableInventoryItemScript::CambiaPickup)
        .op("restarPickup", &InteractableInventoryItemScript::restarPickup);
}

void InteractableInventoryItemScript::awake() {
    InteractablePickupScript::awake();
    interactionType = eInteractionType::INVENTORY;
    pickupPermitted = true;
    if (!getComponent<eng::Rigidbody>())
        log().error("Object '" + gameObject().name() +
                    "' is missing a RigidBody. Inventory Items must have a RigidBody componenent. "
                    "Add one to the object in its level file.");
}

void InteractableInventoryItemScript::CambiaPickup() {
    pickupPermitted = true;
    log().info("Cogeme");
}

void InteractableInventoryItemScript::restarPickup() {
    pickupPermitted = false;
    startSequence("PermitLater", PermitLater());
}

eng::Sequence InteractableInventoryItemScript::PermitLater() {
    co_await eng::wait(1.5);
    pickupPermitted = true;
}

}  // namespace corvalt
