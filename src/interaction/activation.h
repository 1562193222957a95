#pragma once
// KelInteraccionActivar: a switch, a door handle, a lock, a machine. Its
// activation fires events the level wired; it may require an inventory item,
// in hand or stored, and consume it (the requirement is resolved by the
// interaction manager's attemptActivation).
//
// Also here: the trigger volumes that fire events when the player walks in
// (KelEventTrigger) and two small locks the levels wire by hand.

#include <string>
#include <vector>

#include "engine/level/registry.h"
#include "engine/physics/collider.h"
#include "interaction/base_interaccion.h"
#include "interaction/generic_event.h"
#include "interaction/inventory.h"

namespace corvalt {

enum class eInventoryRequirementMode : int { IN_HAND = 0, IN_INVENTORY = 1, IN_HAND_OR_INVENTORY = 2 };

class KelInteraccionActivar : public BaseInteraccion {
public:
    static void describe(eng::TypeBuilder<KelInteraccionActivar>& t);
    void awake() override;
    void start() override;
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
    // The activation cue at the object; the error cue without position.
    void SonidoOK();
    void SonidoNo();
    // Unlocks for good: switching off no longer needs the item / nothing does.
    void CambiaRequiere() { toggleOffRequiresInventory = false; }
    void ChangeRequired();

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

protected:
    void playAtObject(const std::string& cue);
};

// The activation fields and operations, registered on each kind.
template <class T>
void describeActivar(eng::TypeBuilder<T>& t) {
    describeInteraccion(t);
    t.field("canInteractWithWhileHoldingObject", &KelInteraccionActivar::canInteractWithWhileHoldingObject)
        .field("requiereObjetoInventario", &KelInteraccionActivar::requiereObjetoInventario)
        .field("requiredItemType", &KelInteraccionActivar::requiredItemType)
        .field("requiredInventoryQuantity", &KelInteraccionActivar::requiredInventoryQuantity)
        .field("requiredToBeInHand", &KelInteraccionActivar::requiredToBeInHand)
        .field("removeOnUse", &KelInteraccionActivar::removeOnUse)
        .field("abreSound", &KelInteraccionActivar::abreSound)
        .field("cierraSound", &KelInteraccionActivar::cierraSound)
        .field("errorSound", &KelInteraccionActivar::errorSound)
        .field("eventFireType", &KelInteraccionActivar::eventFireType)
        .field("ActivationEvent", &KelInteraccionActivar::ActivationEvent)
        .field("ActivationFailureEvent", &KelInteraccionActivar::ActivationFailureEvent)
        .field("DeactivationEvent", &KelInteraccionActivar::DeactivationEvent)
        .field("toggleOffRequiresInventory", &KelInteraccionActivar::toggleOffRequiresInventory)
        .field("toggleOnInteractionString", &KelInteraccionActivar::toggleOnInteractionString)
        .field("toggleOffInteractionString", &KelInteraccionActivar::toggleOffInteractionString)
        .field("failedInteractionString", &KelInteraccionActivar::failedInteractionString)
        .field("toggleOnAtStart", &KelInteraccionActivar::toggleOnAtStart)
        .field("toggleOffAtStart", &KelInteraccionActivar::toggleOffAtStart)
        .field("estaAbierto", &KelInteraccionActivar::estaAbierto)
        .op("activate", &KelInteraccionActivar::activate)
        .op("failToActivate", &KelInteraccionActivar::failToActivate)
        .op("doToggleOn", &KelInteraccionActivar::doToggleOn)
        .op("doToggleOff", &KelInteraccionActivar::doToggleOff)
        .op("SonidoOK", &KelInteraccionActivar::SonidoOK)
        .op("SonidoNo", &KelInteraccionActivar::SonidoNo)
        .op("CambiaRequiere", &KelInteraccionActivar::CambiaRequiere)
        .op("ChangeRequired", &KelInteraccionActivar::ChangeRequired);
}

// The lock of the way out: it says whether the key is there yet.
class InteraccionLlaveSalida : public KelInteraccionActivar {
public:
    static void describe(eng::TypeBuilder<InteraccionLlaveSalida>& t);
    void actuateDoors();

    std::string abrirArmario;
    eng::Ref<eng::GameObject> manivela;
    bool usable = false;
    std::string Nousable;
};

// A symbol that wants things collected first.
class InteractSymbol : public KelInteraccionActivar {
public:
    static void describe(eng::TypeBuilder<InteractSymbol>& t);
    void NecesitoCosas();

    int Cuantos = 0;
};

// An invisible volume that fires its events when something tagged
// `targetTag` walks in while it is armed. Activating it may arm and disarm
// other triggers (and itself, last).
class KelEventTrigger : public eng::Component {
public:
    static void describe(eng::TypeBuilder<KelEventTrigger>& t);
    void awake() override;
    void start() override;
    void onTriggerEnter(eng::Collider& other) override;

    void armTheTrigger();
    void disarmTheTrigger();
    void activateTrigger();
    void resetTrigger() { tripped = false; }

    std::string targetTag = "Player";
    bool armOnStart = false;
    std::vector<eng::Ref<KelEventTrigger>> triggersToArmOnActivation;
    std::vector<eng::Ref<KelEventTrigger>> triggersToDisarmOnActivation;
    GenericEvent ArmEvent;
    GenericEvent DisarmEvent;
    GenericEvent ActivationEvent;
    bool disarmOnActivation = true;
    eng::Ref<eng::BoxCollider> myCollider;
    bool armed = false;
    bool tripped = false;
};

}  // namespace corvalt
