#pragma once
// KelInteraccionActivar: a switch, a door handle, a lock, a machine. Its
// activation fires events the level wired; it may require an inventory item,
// in hand or stored, and consume it (the requirement is resolved by the
// interaction manager's attemptActivation).
//
// Here so far: the fields, activate with its three fire types, the toggle
// and the failure. The set-up warnings, the start toggles and the trigger
// volumes come with the rest of activation.

#include <string>

#include "engine/level/registry.h"
#include "interaction/base_interaccion.h"
#include "interaction/generic_event.h"
#include "interaction/inventory.h"

namespace corvalt {

enum class eInventoryRequirementMode : int { IN_HAND = 0, IN_INVENTORY = 1, IN_HAND_OR_INVENTORY = 2 };

class KelInteraccionActivar : public BaseInteraccion {
public:
    static void describe(eng::TypeBuilder<KelInteraccionActivar>& t);
    void awake() override;
    bool interactionsAllowedWhenHoldingObject() const override { return canInteractWithWhileHoldingObject; }

    bool RequireInventoryItem() const { return requiereObjetoInventario; }
    eInventoryItems RequiredItemType() const { return requiredItemType; }
    int RequiredInventoryQuantity() const { return requiredInventoryQuantity; }
    eInventoryRequirementMode RequiredToBeInHand() const { return requiredToBeInHand; }
    bool RemoveOnUse() const { return removeOnUse; }
    eEventFireType EventFireType() const { return eventFireType; }
    bool ToggleOffRequiresInventory() const { return toggleOffRequiresInventory; }
    bool IsToggledOn() const { return toggleOn; }

    virtual void activate();
    void failToActivate();
    void doToggleOn();
    void doToggleOff();

    bool canInteractWithWhileHoldingObject = true;
    bool requiereObjetoInventario = false;
    eInventoryItems requiredItemType = eInventoryItems::KEYCARD;
    int requiredInventoryQuantity = 1;
    eInventoryRequirementMode requiredToBeInHand = eInventoryRequirementMode::IN_HAND_OR_INVENTORY;
    bool removeOnUse = false;
    std::string abreSound;
    std::string cierraSound;
    std::string errorSound;
    eEventFireType eventFireType = eEventFireType::ONCE;
    GenericEvent ActivationEvent;
    GenericEvent ActivationFailureEvent;
    GenericEvent DeactivationEvent;
    bool toggleOffRequiresInventory = false;
    std::string toggleOnInteractionString;
    std::string toggleOffInteractionString;
    std::string failedInteractionString;
    bool toggleOnAtStart = false;
    bool toggleOffAtStart = false;
    bool estaAbierto = false;
    bool toggleOn = false;
    bool eventHasFiredOnce = false;

private:
    void playAtObject(const std::string& cue);
};

}  // namespace corvalt
