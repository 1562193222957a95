/*
 * Runs animator-driven doors through four states: closed, opening, open, closing. activateDoor()
 * starts a move, which sets the moving state, the obstacles, the animation and the cue;
 * setDoorOpen() or setDoorClosed(), called when the animation ends, settles the state and gives
 * the handle back. The base class holds this flow, while PuertaSimple and DobleDoor supply the
 * animator, the speeds and the obstacles through virtual methods.
 */
#include "world/animated_doors.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/nav/nav_components.h"
#include "engine/physics/collider.h"
#include "engine/scene/world.h"
#include "interaction/activation.h"

namespace corvalt {

// Sets both switches to the same value, so they cannot drift apart through this path. Null is
// accepted, since a door need not have an obstacle.
void setObstacle(eng::NavObstacle* obstacle, bool on) {
    if (!obstacle) return;
    obstacle->carving = on;
    obstacle->setEnabled(on);
}

// ---- AnimatedDoor ---------------------------------------------------------------------------

void AnimatedDoor::playCue(const std::string& cue) {
    if (cue.empty()) return;
    if (eng::AudioCues* audio = world().services().audio) audio->playCueAt(cue, gameObject());
}

void AnimatedDoor::handleColliderOn(bool on) {
    if (eng::BoxCollider* box = noActives.get()) box->setEnabled(on);
}

void AnimatedDoor::start() {
    // Only a door placed open needs work. setDoorOpen() leaves the obstacles alone, so they are
    // switched on separately.
    if (currentDoorState != eDoorState::OPEN) return;
    setObstacles(true);
    setDoorOpen();
}

void AnimatedDoor::activateDoor() {
    // No further use of the handle while the door moves.
    handleColliderOn(false);
    // A door in motion matches neither branch, so using it again starts nothing, and the collider
    // stays off until the event at the animation's end.
    if (currentDoorState == eDoorState::OPEN)
        newcloseTheDoor();
    else if (currentDoorState == eDoorState::CLOSED)
        newopenTheDoor();
}

void AnimatedDoor::newopenTheDoor() {
    // The old state is not checked here: activateDoor() does that, and a direct call skips both
    // the check and switching the handle's collider off.
    currentDoorState = eDoorState::OPENING;
    setObstacles(true);
    eng::Animator* anim = doorAnimator();
    if (!OpenDoorState.empty() && anim) {
        // Both moves share one animator, so each sets its own speed before playing: by default 6
        // to open and 4 to close on a PuertaSimple, 1 both ways on a DobleDoor.
        anim->speed = openingSpeed();
        anim->play(OpenDoorState);
    }
    playCue(doorOpen);
}

void AnimatedDoor::newcloseTheDoor() {
    currentDoorState = eDoorState::CLOSING;
    setObstacles(false);
    eng::Animator* anim = doorAnimator();
    if (!CloseDoorState.empty() && anim) {
        anim->speed = closingSpeed();
        anim->play(CloseDoorState);
    }
    playCue(doorClose);
}

// Without a handle the state still advances (only the handle's collider
// and flag have nobody to go to), so such a door is never stuck moving.
void AnimatedDoor::setDoorOpen() {
    if (KelInteraccionActivar* handle = myDoorHandle.get()) {
        handle->gameObject().setTag("Untagged");
        handleColliderOn(true);
        handle->estaAbierto = true;
    }
    currentDoorState = eDoorState::OPEN;
    // DobleDoor copies this into isOpen; PuertaSimple keeps the empty base version.
    stateSettled(true);
}

void AnimatedDoor::setDoorClosed() {
    if (KelInteraccionActivar* handle = myDoorHandle.get()) {
        handle->gameObject().setTag("Puerta");
        handle->estaAbierto = false;
        handleColliderOn(true);
    }
    currentDoorState = eDoorState::CLOSED;
    stateSettled(false);
}

// ---- PuertaSimple ---------------------------------------------------------------------------

void PuertaSimple::describe(eng::TypeBuilder<PuertaSimple>& t) {
    describeAnimatedDoor(t);
    t.field("openSpeed", &PuertaSimple::openSpeed)
        .field("closeSpeed", &PuertaSimple::closeSpeed)
        .field("doorLocked", &PuertaSimple::doorLocked)
        .field("animator", &PuertaSimple::animator)
        .field("obs", &PuertaSimple::obs)
        .op("doorOpenFailure", &PuertaSimple::doorOpenFailure)
        .op("AutomaTicClose", &PuertaSimple::AutomaTicClose)
        .op("activateDoorAndClose", &PuertaSimple::activateDoorAndClose);
}

void PuertaSimple::awake() {
    if (!obs) obs = getComponent<eng::NavObstacle>();
    if (!animator) animator = getComponent<eng::Animator>();
    // The first match named DoorHandle replaces a handle set in the level; if there is none, the
    // level's handle stays.
    for (KelInteraccionActivar* a : gameObject().getComponentsInChildren<KelInteraccionActivar>(true)) {
        if (a->gameObject().name() != "DoorHandle") continue;
        myDoorHandle = a;
        break;
    }
    // The collider is taken from the handle, even over one set in the level, so the two belong
    // together.
    if (KelInteraccionActivar* handle = myDoorHandle.get())
        noActives = handle->getComponent<eng::BoxCollider>();
    else
        log().error("Falta el item DoorHandle" + gameObject().name() + "'. Para abrir lo necesitas!");
}

eng::Animator* PuertaSimple::doorAnimator() const { return animator.get(); }

void PuertaSimple::setObstacles(bool on) { setObstacle(obs.get(), on); }

void PuertaSimple::doorOpenFailure() {
    currentDoorState = eDoorState::CLOSED;
    playCue(doorLocked);
}

// Does not open the door itself. It only starts the wait, and the use at its end goes by the state
// found then: a door that is OPEN after the five seconds is closed, one still CLOSED is opened,
// and one in motion starts nothing.
void PuertaSimple::activateDoorAndClose() {
    if (currentDoorState == eDoorState::CLOSED || currentDoorState == eDoorState::CLOSING)
        startSequence("UseLater", UseLater());
}

eng::Sequence PuertaSimple::UseLater() {
    co_await eng::wait(kCloseDelay);
    activateDoor();
}

// ---- DobleDoor ------------------------------------------------------------------------------

void DobleDoor::describe(eng::TypeBuilder<DobleDoor>& t) {
    describeAnimatedDoor(t);
    t.field("myAnim", &DobleDoor::myAnim).field("obs", &DobleDoor::obs).field("obs2", &DobleDoor::obs2).field(
        "isOpen", &DobleDoor::isOpen);
}

eng::Animator* DobleDoor::doorAnimator() const { return myAnim.get(); }

// Both leaves switch together; setObstacle skips one that is not set.
void DobleDoor::setObstacles(bool on) {
    setObstacle(obs.get(), on);
    setObstacle(obs2.get(), on);
}

}  // namespace corvalt
