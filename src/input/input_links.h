#pragma once
// What the phone controls ask of the rest of the game, in one place: the
// interaction manager (take, put down, stand up, the menu), the menu's notes
// page, the director's rat, video and energy-map operations, the camera
// director (the view drag, the plague mask), the level switcher's worn mask
// and the screen fades. Each is an operation of its owner and does nothing
// when the owner is not in the scene.

#include "engine/core/math.h"
#include "engine/input/touch.h"

class UIEffects;

namespace corvalt::inputlinks {

// ---- the interaction manager and the menu ----
void takeHeldObject();
void putDown();
void standUp();
void openMenu();
void menuNotesFirst();

// ---- the director: each is false when the scene has none ----
bool ratControlOn();
bool ratControlOff();
bool ratExplodes();
bool videoButtonOn();
// Lets the player move again, on the energy map only.
void freeOnEnergyMap();

// ---- the camera director and the run's mask ----
void wearMaskView();
void maskWorn(bool on);
void dragBegin(const eng::DragEvent& drag);
void dragStep(eng::Vec2 delta);
void dragEnd(eng::Vec2 delta);

// ---- fades ----
void fade(UIEffects* fader, float from, float to, float seconds);

}  // namespace corvalt::inputlinks
