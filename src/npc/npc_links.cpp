/*
 * Forwards the characters' requests to the director, the camera, the switcher and other owners. An
 * owner is looked up anew at every call and no pointer is kept, so scenes may replace these
 * objects freely. Saved values go through a SavedKeys made for the one call and written out before
 * it ends.
 */
#include "npc/npc_links.h"

#include "cinematics/simple_cam_controller.h"
#include "engine/scene/world.h"
#include "game/game_gestor.h"
#include "game/ges_switch_lv.h"
#include "game/map_numbers.h"
#include "game/maps_table.h"
#include "game/saved_keys.h"
#include "interaction/interaction_manager.h"
#include "player/control_player.h"
#include "player/keli_player.h"
#include "services/ads_gestion.h"

namespace corvalt::npclinks {

// ---- the director ----

bool say(const std::string& key) {
    GameGestor* director = GameGestor::Instance;
    if (director) director->SacaTexto(key);
    // The result says whether a director took the key, not whether the key has a text.
    return director != nullptr;
}

void holdPlayer() {
    if (GameGestor* director = GameGestor::Instance) director->NoMiraNoMueve();
}

void openMap() {
    if (GameGestor* director = GameGestor::Instance) director->PonMapa(true);
}

void clearHints() {
    if (GameGestor* director = GameGestor::Instance) director->LimpiaPistas();
}

void hudControls(bool on) {
    if (GameGestor* director = GameGestor::Instance) director->MenuBotonesAct(on);
}

void playEnding() {
    if (GameGestor* director = GameGestor::Instance) director->superFin();
}

// ---- the player and the camera ----

void endCutscene() {
    if (InteractionManagerScript* im = InteractionManagerScript::Instance) im->EndCutscene(false);
}

void cameraLook(bool on) {
    if (SimpleCamController* cam = SimpleCamController::Instance) cam->setCanLook(on);
}

void cameraLookAt(eng::GameObject* target) {
    if (SimpleCamController* cam = SimpleCamController::Instance) cam->LookNPC(target);
}

eng::GameObject* playerObject(eng::World& world) { return findPlayerObject(world); }

void giveSpecialSpeed(eng::World& world) {
    eng::GameObject* player = findPlayerObject(world);
    // Covers both a missing player and a player object without the component. The change is to the
    // live controller; saveSpecialSpeed is what lets a later start find it.
    ControlPlayer* control = player ? player->getComponent<ControlPlayer>() : nullptr;
    if (control)
        control->SpecialSpeed();
    else
        world.log().warning("NPCDrink:: no player controller to give the special speed to");
}

// ---- the run ----

RunFlags runFlags() {
    // A copy taken at this moment: marks made afterwards do not show in it. Without a switcher the
    // flags stay false and known is false too, which tells an absent run from one with no
    // progress.
    RunFlags f;
    const GesSwitchLV* sw = GesSwitchLV::Instance;
    if (!sw) return f;
    f.known = true;
    f.doMision = sw->doMision;
    f.kernHunter = sw->kernHunter;
    f.kernPeste = sw->kernPeste;
    f.kernBosSmi = sw->kernBosSmi;
    f.antidoto = sw->antidoto;
    f.haveMusRat = sw->haveMusRat;
    f.has3Plants = sw->has3Plants;
    return f;
}

void markNewEnding() {
    if (GesSwitchLV* sw = GesSwitchLV::Instance) sw->markNewEnding();
}

void markAntidote() {
    if (GesSwitchLV* sw = GesSwitchLV::Instance) sw->markAntidote();
}

void markRatTaken() {
    if (GesSwitchLV* sw = GesSwitchLV::Instance) sw->markRatTaken();
}

bool travel(const std::string& scene) {
    GesSwitchLV* sw = GesSwitchLV::Instance;
    if (!sw) return false;
    // The captured state is cleared before the map is launched, so the player does not set off
    // still marked as a prisoner.
    sw->clearCaptured();
    sw->LanzaMapa(scene);
    return true;
}

std::string foodStation(eng::World& world) { return MapsTable::of(world).sceneOf(maps::kFood); }

// ---- rewards ----

bool dartsReward() {
    // The ad manager is reached through the director's misAds object, so a missing director,
    // object or component ends in the same false. True means that the manager was asked.
    GameGestor* director = GameGestor::Instance;
    eng::GameObject* ads = director ? director->misAds.get() : nullptr;
    AdsGestion* offers = ads ? ads->getComponent<AdsGestion>() : nullptr;
    if (offers) offers->SiTengoBalas();
    return offers != nullptr;
}

// ---- saved keys ----

void saveHardSetting(eng::World& world) {
    SavedKeys saved(world);
    saved.set(keys::Dificil, 2);
    saved.save();
}

int flowerStep(eng::World& world) { return SavedKeys(world).get(keys::florPick); }

void saveFlowerStep(eng::World& world, int step) {
    SavedKeys saved(world);
    saved.set(keys::florPick, step);
    saved.save();
}

void saveSpecialSpeed(eng::World& world) {
    SavedKeys saved(world);
    saved.set(keys::specilSpee, 1);
    saved.save();
}

}  // namespace corvalt::npclinks
