#pragma once
// Doors moved by an animator: PuertaSimple (one leaf, found with its handle
// "DoorHandle") and DobleDoor (two leaves, everything set in the level).
// The handle's activation events are wired to activateDoor and
// doorOpenFailure; the animations end with the events setDoorOpen and
// setDoorClosed, which hand the handle back and tell the enemies (through
// the handle's tag "Puerta" and its estaAbierto) whether the door is open.
//
// Navigation: the obstacles carve from the moment the door starts opening
// until it starts closing (the open leaf stands where it swung to).

#include <string>

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "engine/anim/animator.h"
#include "engine/nav/nav_components.h"
#include "engine/physics/collider.h"

namespace corvalt {

class KelInteraccionActivar;

enum class eDoorState : int { CLOSED = 0, CLOSING = 1, OPENING = 2, OPEN = 3 };

// What both animated kinds share: the state, the handle, the cues and the
// animator's open and close states.
class AnimatedDoor : public eng::Component {
public:
    // A door the level starts open (its animator standing in its open
    // state) hands its handle and obstacles the open door's settings.
    void start() override;
    void activateDoor();
    void newopenTheDoor();
    void newcloseTheDoor();
    // Animation events at the end of the opening and closing animations.
    void setDoorOpen();
    void setDoorClosed();

    eDoorState currentDoorState = eDoorState::CLOSED;
    eng::Ref<KelInteraccionActivar> myDoorHandle;
    eng::Ref<eng::BoxCollider> noActives;
    std::string doorOpen;
    std::string doorClose;
    std::string OpenDoorState;
    std::string CloseDoorState;

protected:
    virtual eng::Animator* doorAnimator() const = 0;
    virtual float openingSpeed() const = 0;
    virtual float closingSpeed() const = 0;
    // Carving on and the obstacles enabled, or both off.
    virtual void setObstacles(bool on) = 0;
    virtual void stateSettled(bool /*open*/) {}
    void playCue(const std::string& cue);
    void handleColliderOn(bool on);
};

template <class T>
void describeAnimatedDoor(eng::TypeBuilder<T>& t) {
    t.field("currentDoorState", &AnimatedDoor::currentDoorState)
        .field("myDoorHandle", &AnimatedDoor::myDoorHandle)
        .field("noActives", &AnimatedDoor::noActives)
        .field("doorOpen", &AnimatedDoor::doorOpen)
        .field("doorClose", &AnimatedDoor::doorClose)
        .field("OpenDoorState", &AnimatedDoor::OpenDoorState)
        .field("CloseDoorState", &AnimatedDoor::CloseDoorState)
        .op("activateDoor", &AnimatedDoor::activateDoor)
        .op("newopenTheDoor", &AnimatedDoor::newopenTheDoor)
        .op("newcloseTheDoor", &AnimatedDoor::newcloseTheDoor)
        .op("setDoorOpen", &AnimatedDoor::setDoorOpen)
        .op("setDoorClosed", &AnimatedDoor::setDoorClosed);
}

class PuertaSimple : public AnimatedDoor {
public:
    using eDoorState = corvalt::eDoorState;
    static constexpr float kCloseDelay = 5.0f;

    static void describe(eng::TypeBuilder<PuertaSimple>& t);
    void awake() override;

    // The handle's failure: still closed, and the locked cue.
    void doorOpenFailure();
    void AutomaTicClose() { activateDoor(); }
    // From closed (or closing), five seconds later the door is used again.
    void activateDoorAndClose();

    float openSpeed = 6.0f;
    float closeSpeed = 4.0f;
    std::string doorLocked;
    eng::Ref<eng::Animator> animator;
    eng::Ref<eng::NavObstacle> obs;

protected:
    eng::Animator* doorAnimator() const override;
    float openingSpeed() const override { return openSpeed; }
    float closingSpeed() const override { return closeSpeed; }
    void setObstacles(bool on) override;

private:
    eng::Sequence UseLater();
};

class DobleDoor : public AnimatedDoor {
public:
    using eDoorState = corvalt::eDoorState;

    static void describe(eng::TypeBuilder<DobleDoor>& t);

    eng::Ref<eng::Animator> myAnim;
    eng::Ref<eng::NavObstacle> obs;
    eng::Ref<eng::NavObstacle> obs2;
    bool isOpen = false;

protected:
    eng::Animator* doorAnimator() const override;
    float openingSpeed() const override { return 1.0f; }
    float closingSpeed() const override { return 1.0f; }
    void setObstacles(bool on) override;
    void stateSettled(bool open) override { isOpen = open; }
};

// Applies carving and the enabled switch of an obstacle together.
void setObstacle(eng::NavObstacle* obstacle, bool on);

}  // namespace corvalt
