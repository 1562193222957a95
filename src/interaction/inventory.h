#pragma once
// The inventory: items the player found (keys, cards, tools, parts) parked
// inactive on the player, with a count per item type. Items are pickups that
// can also be stored.
//
// A stackable type keeps one list entry (the first object stored) however
// many are counted; taking one out of a stack of several hands out a copy
// made from the item's `stackTemplate` (the engine copies objects only from
// templates), taking the last one hands out the stored object itself.
// No screen of this game lists the inventory: the view data and the take-out
// operations by instance id are what such a view would use.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/single_instance.h"
#include "interaction/pickup.h"

namespace corvalt {

class InteractableInventoryItemScript;
class InteractionManagerScript;
class InventoryConsumer;

// A saved note (nothing in this game writes one).
struct NoteEntry {
    std::string noteTitle = "Note Title Here";
    std::string noteBody = "Note Body Here";
};

class InventoryManagerScript : public eng::Component, public eng::SingleInstance<InventoryManagerScript> {
public:
    enum class eInventoryItems : int {
        KEYCARD = 0, BATTERY, USBKEY, MONEDA, LIBRO, KEY1, KLABO1, KLABO2, SPRAY, CIZALLA,
        PALANCA, LLAVEOFI, KEYELECTRI, CABLEOK, MASKPESTE, MASKHUNTER, CUTLASER, PLUTON, BOMBPART, SUPERBOMB,
        MADERA, FUSIBLE, KEYWATER, ANT1, ANT2, ANT3, WEAPBREAK,
    };
    static constexpr int kItemTypes = 27;
    static constexpr const char* kDuplicateLine =
        "VekInventoryManagerScript:: Duplicate instance of VekInventoryManagerScript, deleting second one.";

    static void describe(eng::TypeBuilder<InventoryManagerScript>& t);
    void awake() override;

    struct InventoryItemData;

    int inventoryQuantity(eInventoryItems type) const;
    // True when the object itself joined the list (a further stackable of a
    // type already held only counts). Either way the count grows by one.
    bool addInventoryItem(InteractableInventoryItemScript& item);
    // Takes one item out by its object's instance id: a copy while a stack
    // holds more than one, else the listed item itself. None when the id is
    // not listed (or a stack's copy cannot be made).
    InteractableInventoryItemScript* removeInventoryItem(int instanceID);
    void destroyInventoryItemsOfType(eInventoryItems type, int quantity);
    // For an inventory view: take one out and throw it, hold it or consume
    // it. The remaining count of its type, or -1 when the id is unknown.
    int dropItemFromInventory(int instanceID);
    int holdItemFromInventory(int instanceID);
    int consumeItemFromInventory(int instanceID);
    // One record per entry, by item type (a stable sort: equal types keep
    // the order they were stored in).
    std::vector<InventoryItemData> getInventoryData();
    void sortInventory();
    void clearInventoryItems();

    // ---- raw access for saving and restoring ----
    const std::vector<eng::Ref<InteractableInventoryItemScript>>& getInventoryItems() const { return inventoryItems; }
    void setInventoryItems(std::vector<eng::Ref<InteractableInventoryItemScript>> items) { inventoryItems = std::move(items); }
    const std::array<std::int32_t, kItemTypes>& getInventoryQuantities() const { return inventoryQuantities; }
    void setInventoryQuantities(const std::array<std::int32_t, kItemTypes>& q) { inventoryQuantities = q; }
    std::vector<NoteEntry> getNoteDataForSavedGame() const { return notes; }
    void setNoteDataFromSavedGame(std::vector<NoteEntry> list) { notes = std::move(list); }

    std::vector<eng::Ref<InteractableInventoryItemScript>> inventoryItems;
    std::array<std::int32_t, kItemTypes> inventoryQuantities{};
    std::vector<NoteEntry> notes;

private:
    std::int32_t& countOf(eInventoryItems type);
    using Handover = void (InteractionManagerScript::*)(InteractableInventoryItemScript*);
    int takeOut(int instanceID, const char* operation, Handover handover);
};

using eInventoryItems = InventoryManagerScript::eInventoryItems;
std::string eInventoryItemsName(eInventoryItems type);

// What an inventory view shows of one entry (read-only).
struct InventoryManagerScript::InventoryItemData {
    std::string ItemName;  // translated
    std::string ItemImage;
    std::string ItemDescription;  // the same text as the name
    bool Stackable = false;
    int Quantity = 1;
    bool CanBeHeld = false;
    bool CanBeDropped = false;
    bool CanBeConsumed = false;
    int InstanceID = -1;
};
using InventoryItemData = InventoryManagerScript::InventoryItemData;

// On a consumable item: consuming starts its effect; the effect (an
// animation event, say) calls finishConsumption, and the next frame the
// object is destroyed.
class InventoryConsumer : public eng::Component {
public:
    static void describe(eng::TypeBuilder<InventoryConsumer>& t);
    void update() override;
    virtual void consumeItem() { consumptionStarted = true; }
    void finishConsumption() { consumptionCompleted = true; }

    bool consumptionStarted = false;
    bool consumptionCompleted = false;
};

class InteractableInventoryItemScript : public InteractablePickupScript {
public:
    static void describe(eng::TypeBuilder<InteractableInventoryItemScript>& t);
    void awake() override;
    void start() override;

    eInventoryItems InventoryItemType() const { return inventoryItemType; }
    int InventoryQuantity() const { return inventoryQuantity; }
    bool PickupPermitted() const { return pickupPermitted; }
    bool CanBeHeld() const { return canBeHeld; }
    bool CanBeDropped() const { return canBeDropped; }
    bool CanBeConsumed() const { return canBeConsumed; }
    const std::string& ItemImage() const { return itemImage; }
    bool Stackable() const { return stackable; }
    bool SoyMoneda() const { return soyMoneda; }
    // The translated item name (the description is the same text).
    std::string ItemName() const { return translate(itemName); }
    std::string ItemDescription() const { return translate(itemName); }
    // Allow taking again.
    void CambiaPickup();
    // Forbid taking for 1.5 s (an item just given back is not retaken by the same tap).
    void restarPickup();
    void consumeInventoryItem();

    eInventoryItems inventoryItemType = eInventoryItems::KEYCARD;
    int inventoryQuantity = 1;
    bool directoInventario = false;
    bool pickupPermitted = true;
    bool canBeHeld = false;
    bool canBeDropped = false;
    bool canBeConsumed = false;
    std::string itemName = "New Inventory Item";
    std::string itemImage;
    bool stackable = false;
    bool soyMoneda = false;
    eng::Ref<InventoryConsumer> myConsumer;
    // The template a copy is made from when one is taken out of a stack.
    std::string stackTemplate;

private:
    eng::Sequence PermitLater();
};

}  // namespace corvalt
