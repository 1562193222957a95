/*
 * Forwards input requests to the objects that carry them out, finding nearly all of them through a
 * static Instance pointer read at the moment of the call. Nothing is cached, so a call reaches
 * whichever instance is current, and a null one turns the call into a no-op.
 */
#include "input/input_links.h"

#include "cinematics/simple_cam_controller.h"
#include "game/game_gestor.h"
#include "game/ges_switch_lv.h"
#include "game/map_numbers.h"
#include "interaction/interaction_manager.h"
#include "ui/kel_menu.h"
#include "ui/ui_effects.h"

namespace corvalt::inputlinks {

void takeHeldObject() {
    if (InteractionManagerScript* m = InteractionManagerScript::Instance) m->GetHeldObject();
}

void putDown() {
    if (InteractionManagerScript* m = InteractionManagerScript::Instance) m->Depositar();
}

void standUp() {
    if (InteractionManagerScript* m = InteractionManagerScript::Instance) m->Levantate();
}

void openMenu() {
    if (InteractionManagerScript* m = InteractionManagerScript::Instance) m->openMenu();
}

void menuNotesFirst() {
    if (KelMenu* menu = KelMenu::Instance) menu->SacaNotasAntes();
}

// True means only that a director was there to receive the call; whether the rat control really
// changed is not reported.
bool ratControlOn() {
    GameGestor* g = GameGestor::Instance;
    if (g) g->ActivaCtrlRat();
    return g != nullptr;
}

bool ratControlOff() {
    GameGestor* g = GameGestor::Instance;
    if (g) g->NoCtrlRata();
    return g != nullptr;
}

bool ratExplodes() {
    GameGestor* g = GameGestor::Instance;
    if (g) g->ExplotaRata();
    return g != nullptr;
}

bool videoButtonOn() {
    GameGestor* g = GameGestor::Instance;
    if (g) g->ActivaVntVideo();
    return g != nullptr;
}

// The null test has to come first, since mapaNow is read through the same pointer. On another map
// the request is dropped and the caller is not told.
void freeOnEnergyMap() {
    GameGestor* g = GameGestor::Instance;
    if (g && g->mapaNow == corvalt::maps::kEnergy) g->SeMueve();
}

void wearMaskView() {
    if (SimpleCamController* cam = SimpleCamController::Instance) cam->PonMascara();
}

void maskWorn(bool on) {
    if (GesSwitchLV* run = GesSwitchLV::Instance) run->MaskPuesta(on);
}

void dragBegin(const eng::DragEvent& drag) {
    if (SimpleCamController* cam = SimpleCamController::Instance) cam->OnStartOrbit(drag);
}

void dragStep(eng::Vec2 delta) {
    if (SimpleCamController* cam = SimpleCamController::Instance) cam->DoOrbit(delta);
}

void dragEnd(eng::Vec2 delta) {
    if (SimpleCamController* cam = SimpleCamController::Instance) cam->OnFinishOrbit(delta);
}

// The fader is handed in by the caller instead of being looked up, so one call can target a
// particular fader.
void fade(UIEffects* fader, float from, float to, float seconds) {
    if (fader) fader->DoCustomFade(from, to, seconds);
}

}  // namespace corvalt::inputlinks
