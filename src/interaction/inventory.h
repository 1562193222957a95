#pragma once
// The inventory: items the player found (keys, cards, tools, parts) parked
// inactive on the player, with a count per item type. Items are pickups that
// can also be stored.
//
// Here so far: storing, counting, destroying by type and clearing, which the
// interaction manager and activations use. Taking out (by id, with copies of
// stacked items), the view data for an inventory screen, the consumers and
// the raw access for saving come with the rest of the inventory.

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

    int inventoryQuantity(eInventoryItems type) const;
    // True when the object itself joined the list (a further stackable of a
    // type already held only counts). Either way the count grows by one.
    bool addInventoryItem(InteractableInventoryItemScript& item);
    void destroyInventoryItemsOfType(eInventoryItems type, int quantity);
    void clearInventoryItems();

    std::vector<eng::Ref<InteractableInventoryItemScript>> inventoryItems;
    std::array<std::int32_t, kItemTypes> inventoryQuantities{};

private:
    std::int32_t& countOf(eInventoryItems type);
};

using eInventoryItems = InventoryManagerScript::eInventoryItems;
std::string eInventoryItemsName(eInventoryItems type);

class InteractableInventoryItemScript : public InteractablePickupScript {
public:
    static void describe(eng::TypeBuilder<InteractableInventoryItemScript>& t);
    void awake() override;

    eInventoryItems InventoryItemType() const { return inventoryItemType; }
    bool PickupPermitted() const { return pickupPermitted; }
    bool Stackable() const { return stackable; }
    // The translated item name (the description is the same text).
    std::string ItemName() const { return translate(itemName); }
    std::string ItemDescription() const { return translate(itemName); }
    // Allow taking again.
    void CambiaPickup();
    // Forbid taking for 1.5 s (an item just given back is not retaken by the same tap).
    void restarPickup();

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

private:
    eng::Sequence PermitLater();
};

}  // namespace corvalt
