// The interaction manager's docking: it starts a dock or undock move, the
// player controller glides, and the manager finishes the move once the
// player is idle again.

#include "engine/scene/world.h"
#include "interaction/dock.h"
#include "interaction/interaction_links.h"
#include "interaction/interaction_manager.h"

namespace corvalt {

// The dock becomes current at once, before the player has reached it; finishDockingIfDone later
// completes the move from the flags set at the end.
void InteractionManagerScript::DockPlayer(InteractableDockScript* dock) {
    if (!dock) return;
    currentDock = dock;
    dock->dock();
    if (eng::GameObject* p = thePlayer.get()) {
        // A dock with no focus object uses its own position as the focal point.
        eng::GameObject* focus = dock->FocusTransform();
        const eng::Vec3 focalPoint = focus ? focus->transform().position() : dock->transform().position();
        interactionlinks::dockPlayer(p, dock->DockTransform(), dock->DockedViewLimits(), focalPoint, dock->SmoothDock());
    }
    currentDockActionType = ePlayerDockingState::DOCKING;
    dockingInProgress = true;
    dockStartFrame_ = world().time().currentFrame();
}

void InteractionManagerScript::UnDockPlayer(bool smoothDock) {
    // Getting up while not docked does nothing.
    InteractableDockScript* dock = currentDock.get();
    if (!dock) return;
    interactionlinks::undockPlayer(thePlayer.get(), smoothDock);
    // currentDock stays set here because finishDockingIfDone still needs it to call
    // finishUnDocking.
    dock->unDock();
    currentDockActionType = ePlayerDockingState::UNDOCKING;
    dockingInProgress = true;
    dockStartFrame_ = world().time().currentFrame();
}

bool InteractionManagerScript::dockingCompleted() const {
    return interactionlinks::playerDockIdle(thePlayer.get());
}

InteractableDockScript* InteractionManagerScript::getCurrentDockForSaveGame() const { return currentDock.get(); }

// Restores the reference only, with no glide and no dock callbacks; clearing the flag keeps a move
// already under way from finishing against the restored dock.
void InteractionManagerScript::restoreCurrentDockFromSavedGame(InteractableDockScript* dock) {
    currentDock = dock;
    dockingInProgress = false;
}

void InteractionManagerScript::finishDockingIfDone() {
    if (!dockingInProgress) return;
    // A move begun in frame 100 fails this test in frame 100 even if the player is already idle,
    // and can pass from 101.
    if (dockingCompleted() && world().time().currentFrame() > dockStartFrame_) {
        dockingInProgress = false;
        InteractableDockScript* dock = currentDock.get();
        if (currentDockActionType == ePlayerDockingState::UNDOCKING) {
            if (dock) dock->finishUnDocking();
            // Cleared only after an undock; a finished dock keeps the reference, without which
            // UnDockPlayer would return early.
            currentDock.reset();
        } else if (currentDockActionType == ePlayerDockingState::DOCKING) {
            if (dock) dock->finishDocking();
        } else {
            log().warning(kDockActionLine);
        }
        updateObjectHighlights();
        refreshHUDData();
    }
    // Reads the flag again, so a move finished above does not update the highlights twice.
    if (dockingInProgress) updateObjectHighlights();
}

}  // namespace corvalt
