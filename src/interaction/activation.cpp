#include "interaction/activation.h"

#include "engine/audio/audio.h"
#include "engine/scene/world.h"

namespace corvalt {

void KelInteraccionActivar::describe(eng::TypeBuilder<KelInteraccionActivar>& t) {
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
        .op("doToggleOff", &KelInteraccionActivar::doToggleOff);
}

void KelInteraccionActivar::awake() {
    interactionType = eInteractionType::ACTIVATE;
    BaseInteraccion::awake();
}

void KelInteraccionActivar::playAtObject(const std::string& cue) {
    if (cue.empty()) return;
    if (eng::AudioCues* audio = world().services().audio) audio->playCueAt(cue, gameObject());
}

void KelInteraccionActivar::activate() {
    switch (eventFireType) {
        case eEventFireType::TOGGLE:
            if (toggleOn) {
                doToggleOff();
                playAtObject(cierraSound);
            } else {
                doToggleOn();
                playAtObject(abreSound);
            }
            return;
        case eEventFireType::EVERYTIME:
            break;
        case eEventFireType::ONCE:
            if (eventHasFiredOnce) return;
            eventHasFiredOnce = true;
            break;
        default:
            log().warning("alerta aviso '" + std::to_string(static_cast<int>(eventFireType)) +
                          "' not yet implementado!");
            return;
    }
    if (ActivationEvent.empty()) return;
    ActivationEvent.invoke();
    playAtObject(abreSound);
}

void KelInteraccionActivar::failToActivate() {
    if (updateFrase) interactionString = translate(failedInteractionString);
    if (ActivationFailureEvent.empty()) return;
    ActivationFailureEvent.invoke();
    playAtObject(errorSound);
}

void KelInteraccionActivar::doToggleOn() {
    toggleOn = true;
    if (updateFrase) interactionString = translate(toggleOnInteractionString);
    ActivationEvent.invoke();
}

void KelInteraccionActivar::doToggleOff() {
    toggleOn = false;
    interactionString = translate(toggleOffInteractionString);
    DeactivationEvent.invoke();
}

}  // namespace corvalt
