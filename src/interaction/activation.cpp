/*
 * Runs objects that fire wired events when activated, and volumes that fire them when something
 * enters. For the objects, activate() chooses its path by eventFireType: fire once, fire each
 * time, or alternate between doToggleOn and doToggleOff, which start() can also call to set the
 * opening state. A refused attempt has its own path with its own hint, event and cue. The two
 * locks inherit all this and add one operation each. A trigger volume must be armed before an
 * entry counts, and its activation can arm or disarm others, which lets a level chain them.
 */
#include "interaction/activation.h"

#include "engine/audio/audio.h"
#include "engine/scene/world.h"

namespace corvalt {

void KelInteraccionActivar::describe(eng::TypeBuilder<KelInteraccionActivar>& t) { describeActivar(t); }

namespace {
// A value without a case comes back as its number, so log lines still show what was configured.
std::string fireTypeName(eEventFireType t) {
    switch (t) {
        case eEventFireType::ONCE: return "ONCE";
        case eEventFireType::EVERYTIME: return "EVERYTIME";
        case eEventFireType::TOGGLE: return "TOGGLE";
    }
    return std::to_string(static_cast<int>(t));
}
}  // namespace

void KelInteraccionActivar::awake() {
    // Overwrites whatever kind the field held before awake.
    interactionType = eInteractionType::ACTIVATE;
    BaseInteraccion::awake();
    const std::string name = gameObject().name();
    // These checks only log; the settings stay as they are. With a quantity of 2, IN_HAND gives
    // the error, IN_HAND_OR_INVENTORY the warning, and IN_INVENTORY nothing.
    if (requiereObjetoInventario && requiredInventoryQuantity > 1) {
        const std::string type = eInventoryItemsName(requiredItemType);
        const std::string head = "VekInteractableActivateScript:: Object '" + name +
                                 "' is configured to require more than one '" + type + "' but also that the '" + type;
        if (requiredToBeInHand == eInventoryRequirementMode::IN_HAND)
            log().error(head + "'s are in player's hand. Player can only activate with one object in hand at a "
                               "time. This activation will not work correctly.");
        else if (requiredToBeInHand == eInventoryRequirementMode::IN_HAND_OR_INVENTORY)
            log().warning(head + "'s are in either in player's hand or in inventory. Player can only activate with "
                                 "one object in hand at a time. This activation will may work as expected.");
    }
    if (toggleOnAtStart && toggleOffAtStart)
        log().warning("VekInteractableActivateScript:: Object '" + name +
                      "' has both Toggle On At Start and Toggle Off At Start set to true.");
}

void KelInteraccionActivar::start() {
    // The base must go first: it translates the level's hint in place. Run after the toggles
    // below, it would translate their already translated text again.
    BaseInteraccion::start();
    const std::string name = gameObject().name();
    // Both checks only log. They rest on activate() reaching DeactivationEvent through
    // doToggleOff, which it calls for TOGGLE alone.
    if (eventFireType != eEventFireType::TOGGLE && !DeactivationEvent.empty())
        log().warning("Object '" + name + "' is of fire type '" + fireTypeName(eventFireType) +
                      "', but has a DeactivationEvent specified. This event will not fire unless you use TOGGLE type.");
    if (eventFireType == eEventFireType::TOGGLE && DeactivationEvent.empty())
        log().warning("Object '" + name +
                      "' is of fire type 'TOGGLE', but has no DeactivationEvent specified. Consider using a different "
                      "type.");
    if (eventFireType == eEventFireType::TOGGLE) {
        // With both flags set, the object goes on and then off: both events are invoked and
        // toggleOn ends up false.
        if (toggleOnAtStart) doToggleOn();
        if (toggleOffAtStart) doToggleOff();
    }
    // Only a set key replaces the hint: an activation without one keeps the
    // hint its level gave it.
    if (updateFrase && !toggleOnInteractionString.empty()) interactionString = translate(toggleOnInteractionString);
}

void KelInteraccionActivar::SonidoOK() { playAtObject(abreSound); }

void KelInteraccionActivar::SonidoNo() {
    // No cue set means silence, and so does a world without an audio service.
    if (errorSound.empty()) return;
    if (eng::AudioCues* audio = world().services().audio) audio->playCue(errorSound);
}

// Lifts only the item requirement; the item type, the quantity and toggleOffRequiresInventory keep
// their values.
void KelInteraccionActivar::ChangeRequired() {
    requiereObjetoInventario = false;
    log().info("cambia todo");
}

void KelInteraccionActivar::playAtObject(const std::string& cue) {
    if (cue.empty()) return;
    if (eng::AudioCues* audio = world().services().audio) audio->playCueAt(cue, gameObject());
}

void KelInteraccionActivar::activate() {
    switch (eventFireType) {
        case eEventFireType::TOGGLE:
            // The state on entry decides the direction. The cue is played here and not in the
            // toggle methods, so toggles made by start() play none of these cues.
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
            // Set before the event is invoked, so a handler that calls activate() again returns at
            // the check above and does not fire twice.
            eventHasFiredOnce = true;
            break;
        default:
            log().warning("alerta aviso '" + std::to_string(static_cast<int>(eventFireType)) +
                          "' not yet implementado!");
            return;
    }
    // Without a wired event the cue is skipped too.
    if (ActivationEvent.empty()) return;
    ActivationEvent.invoke();
    playAtObject(abreSound);
}

void KelInteraccionActivar::failToActivate() {
    // The hint changes even when no failure event is wired; the cue below is played only when
    // there is one.
    if (updateFrase) interactionString = translate(failedInteractionString);
    if (ActivationFailureEvent.empty()) return;
    ActivationFailureEvent.invoke();
    playAtObject(errorSound);
}

// State, then hint, then event: a handler of ActivationEvent already sees toggleOn as true.
// doToggleOff keeps the same order.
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


namespace corvalt {

// ---- the two locks ------------------------------------------------------------------------------

void InteraccionLlaveSalida::describe(eng::TypeBuilder<InteraccionLlaveSalida>& t) {
    // Registers the shared activation members on this type's own builder, as the inherited
    // describe accepts only a KelInteraccionActivar builder.
    describeActivar(t);
    t.field("abrirArmario", &InteraccionLlaveSalida::abrirArmario)
        .field("manivela", &InteraccionLlaveSalida::manivela)
        .field("usable", &InteraccionLlaveSalida::usable)
        .field("Nousable", &InteraccionLlaveSalida::Nousable)
        .op("actuateDoors", &InteraccionLlaveSalida::actuateDoors);
}

void InteraccionLlaveSalida::actuateDoors() {
    if (usable)
        log().info("Tenemos la llave");
    else
        interactionString = translate(Nousable);
}

void InteractSymbol::describe(eng::TypeBuilder<InteractSymbol>& t) {
    describeActivar(t);
    t.field("Cuantos", &InteractSymbol::Cuantos).op("NecesitoCosas", &InteractSymbol::NecesitoCosas);
}

void InteractSymbol::NecesitoCosas() { log().info("necesito cosas"); }

// ---- KelEventTrigger -----------------------------------------------------------------------------

void KelEventTrigger::describe(eng::TypeBuilder<KelEventTrigger>& t) {
    t.field("targetTag", &KelEventTrigger::targetTag)
        .field("armOnStart", &KelEventTrigger::armOnStart)
        .field("triggersToArmOnActivation", &KelEventTrigger::triggersToArmOnActivation)
        .field("triggersToDisarmOnActivation", &KelEventTrigger::triggersToDisarmOnActivation)
        .field("ArmEvent", &KelEventTrigger::ArmEvent)
        .field("DisarmEvent", &KelEventTrigger::DisarmEvent)
        .field("ActivationEvent", &KelEventTrigger::ActivationEvent)
        .field("disarmOnActivation", &KelEventTrigger::disarmOnActivation)
        .op("armTheTrigger", &KelEventTrigger::armTheTrigger)
        .op("disarmTheTrigger", &KelEventTrigger::disarmTheTrigger)
        .op("activateTrigger", &KelEventTrigger::activateTrigger)
        .op("resetTrigger", &KelEventTrigger::resetTrigger);
}

void KelEventTrigger::awake() {
    // Uses the object's own box if it has one and adds one if not, then makes it a trigger, so
    // that things pass through it and their entry is reported.
    eng::BoxCollider* box = getComponent<eng::BoxCollider>();
    if (!box) box = &gameObject().addComponent<eng::BoxCollider>();
    box->setTrigger(true);
    myCollider = box;
}

void KelEventTrigger::start() {
    // Goes through armTheTrigger, so ArmEvent fires at the start as well.
    if (armOnStart) armTheTrigger();
}

void KelEventTrigger::onTriggerEnter(eng::Collider& other) {
    // Arming is tested only at the moment of entry. Something already inside when the volume is
    // armed does not set it off by being there.
    if (armed && other.gameObject().compareTag(targetTag)) activateTrigger();
}

void KelEventTrigger::armTheTrigger() {
    armed = true;
    ArmEvent.invoke();
}

void KelEventTrigger::disarmTheTrigger() {
    armed = false;
    DisarmEvent.invoke();
}

void KelEventTrigger::activateTrigger() {
    // Arming comes before disarming, so a trigger in both lists ends up disarmed, with both its
    // events invoked. Empty references are skipped.
    for (const auto& t : triggersToArmOnActivation)
        if (KelEventTrigger* other = t.get()) other->armTheTrigger();
    for (const auto& t : triggersToDisarmOnActivation)
        if (KelEventTrigger* other = t.get()) other->disarmTheTrigger();
    // tripped is set only when there was an event to invoke; resetTrigger clears it.
    if (!ActivationEvent.empty()) {
        ActivationEvent.invoke();
        tripped = true;
    }
    // Comes last, so this trigger ends disarmed even if its own lists or event have just armed it.
    if (disarmOnActivation) disarmTheTrigger();
}

}  // namespace corvalt
