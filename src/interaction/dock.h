#pragma once
// InteractableDockScript: a fixed spot the player moves into (a wardrobe, a
// locker, under a bed) and stays in, crouched, until he gets up. The
// interaction manager starts and ends the move; the player controller glides.
// Levels wire the four dock events (closing a wardrobe door, telling the
// camera director the view is docked).

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/level/event.h"
#include "engine/level/registry.h"
#include "interaction/base_interaccion.h"

namespace eng {
class AudioSource;
class Collider;
}  // namespace eng

namespace corvalt {

class InteractableDockScript : public BaseInteraccion {
public:
    // The dock's events carry no arguments, like the other interaction events.
    using DockEvent = eng::Event;

    static void describe(eng::TypeBuilder<InteractableDockScript>& t);
    void awake() override;
    bool interactionsAllowedWhenHoldingObject() const override { return canInteractWithWhileHoldingObject; }

    eng::GameObject* DockTransform() const { return myDockTransform.get(); }
    eng::GameObject* FocusTransform() const { return myFocusTransform.get(); }
    eng::Vec2 DockedViewLimits() const { return dockedViewLimits; }
    bool SmoothDock() const { return smoothDock; }
    // The hint texts, translated.
    std::string DockHintText() const { return translate(dockHintText); }
    std::string UnDockHintText() const { return translate(unDockHintText); }
    bool Occupied() const { return occupied; }
    bool isOccupied() const { return occupied; }

    void dock();
    void unDock();
    void finishDocking();
    void finishUnDocking();

    bool canInteractWithWhileHoldingObject = true;
    eng::Ref<eng::GameObject> myDockTransform;
    eng::Ref<eng::GameObject> myFocusTransform;
    eng::Vec2 dockedViewLimits{45.0f, 45.0f};
    bool smoothDock = true;
    std::string dockHintText = "Sit";
    std::string unDockHintText = "Get up";
    bool playDockSounds = true;
    std::string dockingSound;
    std::string unDockingSound;
    eng::Ref<eng::AudioSource> dockAudio;
    bool occupied = false;
    std::vector<eng::Ref<eng::Collider>> myColliders;

    DockEvent DockStartedEvent;
    DockEvent DockFinishedEvent;
    DockEvent UnDockStartedEvent;
    DockEvent UnDockFinishedEvent;

private:
    void setCollidersEnabled(bool on);
    void playClip(const std::string& clip);
};

}  // namespace corvalt
