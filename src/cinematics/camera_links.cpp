/*
 * Forwards the camera code's requests to the player's control, the game director and the level
 * switcher. Each call tests its target first, so a missing player, director, fader or switcher
 * makes the request do nothing.
 */
#include "cinematics/camera_links.h"

#include "engine/scene/game_object.h"
#include "game/game_gestor.h"
#include "game/ges_switch_lv.h"
#include "player/control_player.h"
#include "ui/ui_effects.h"

namespace corvalt::camlinks {

eng::Ref<ControlPlayer> controlOf(eng::GameObject& player) { return player.getComponent<ControlPlayer>(); }

void enableControl(const eng::Ref<ControlPlayer>& player) {
    if (player) player->setEnabled(true);
}

void freeze(const eng::Ref<ControlPlayer>& player, bool frozen) {
    if (player) player->setFrozen(frozen);
}

// Without a control this answers false, so callers treat the player as standing.
bool crouching(const eng::Ref<ControlPlayer>& player) { return player && player->isCrouching; }

void blackFadeIn(eng::World& /*world*/) {
    if (GameGestor* g = GameGestor::Instance)
        if (UIEffects* f = g->FadeBackBlack.get()) f->DoFadeIn();
}

void radar(eng::World& /*world*/, float distance) {
    if (GameGestor* g = GameGestor::Instance) g->MetodoRadar(distance);
}

void plagueMaskGiven(eng::World& /*world*/) {
    if (GesSwitchLV* s = GesSwitchLV::Instance) s->plagueMaskGiven();
}

}  // namespace corvalt::camlinks
