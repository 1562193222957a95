/*
 * Carries the missions' requests to the level switcher, director, interaction manager and camera
 * through their Instance pointers. These are looked up and checked for null at each call, so
 * nothing is kept from one scene to the next. The saved choices go through a SavedKeys made on the
 * spot, and every write is followed by save().
 */
#include "missions/missions_links.h"

#include "audio/sound_manager.h"
#include "cinematics/simple_cam_controller.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/game_gestor.h"
#include "game/ges_switch_lv.h"
#include "game/map_numbers.h"
#include "game/maps_table.h"
#include "game/saved_keys.h"
#include "interaction/interaction_manager.h"
#include "services/ads_gestion.h"
#include "ui/ui_effects.h"

namespace corvalt::missionlinks {

// ---- the run ----

bool missionMode() {
    const GesSwitchLV* sw = GesSwitchLV::Instance;
    return sw && sw->doMision;
}

eng::GameObject* directorObject() {
    GameGestor* director = GameGestor::Instance;
    return director ? &director->gameObject() : nullptr;
}

// ---- the director ----

void message(const std::string& key) {
    if (GameGestor* director = GameGestor::Instance) director->SacaTexto(key);
}

void chaseMusic(bool chasing) {
    if (GameGestor* director = GameGestor::Instance) director->CambioAudio(chasing);
}

void playCinematic(int n) {
    if (GameGestor* director = GameGestor::Instance) director->CineEscena(n);
}

void cinemaFrame(bool in) {
    GameGestor* director = GameGestor::Instance;
    // The frame is reached through the director, so a missing director and an unset cinemaFondo
    // both end in doing nothing.
    UIEffects* frame = director ? director->cinemaFondo.get() : nullptr;
    if (!frame) return;
    if (in)
        frame->DoFadeIn();
    else
        frame->DoFadeOut();
}

void hudControls(bool on) {
    if (GameGestor* director = GameGestor::Instance) director->MenuBotonesAct(on);
}

// ---- the player ----

void holdPlayer() {
    if (InteractionManagerScript* im = InteractionManagerScript::Instance) im->BeginCutscene(false);
}

void freePlayer() {
    if (InteractionManagerScript* im = InteractionManagerScript::Instance) im->EndCutscene(false);
}

// With a director, the director does the holding; the cutscene bracket only stands in when there
// is none. The camera turns in either case.
void holdPlayerAt(eng::GameObject* look) {
    if (GameGestor* director = GameGestor::Instance)
        director->NoMiraNoMueve();
    else
        holdPlayer();
    if (SimpleCamController* cam = SimpleCamController::Instance) cam->LookNPC(look);
}

// Undoes both ways of holding without asking which was used. Each step checks its own owner, so
// one that is absent does not stop the others.
void releasePlayer() {
    hudControls(true);
    freePlayer();
    if (SimpleCamController* cam = SimpleCamController::Instance) cam->setCanLook(true);
}

// ---- offers, sounds ----

void askMoreTime(eng::World& world) {
    GameGestor* director = GameGestor::Instance;
    // A missing director, an unset misAds and an object without AdsGestion all lead to the same
    // warning.
    eng::GameObject* ads = director ? director->misAds.get() : nullptr;
    AdsGestion* offers = ads ? ads->getComponent<AdsGestion>() : nullptr;
    if (!offers) {
        world.log().warning("GesFoodMision:: no AdsGestion on the director (misAds); more time cannot be asked for");
        return;
    }
    offers->ShowMasTiempo();
}

void achievement(eng::World& world) { SoundManager::play(world, "Achievement"); }

// ---- saved keys ----

Unlocks unlocks(eng::World& world) {
    const SavedKeys saved(world);
    return {saved.flag(keys::carta2unLock), saved.flag(keys::carta4unLock)};
}

InUse inUse(eng::World& world) {
    const SavedKeys saved(world);
    return {saved.flag(keys::carta2enUSO), saved.flag(keys::carta4enUSO)};
}

void setInUse(eng::World& world, int card, bool on) {
    SavedKeys saved(world);
    // Any number other than 1 writes card 2's key, so callers must pass 1 or 2.
    saved.setFlag(card == 1 ? keys::carta2enUSO : keys::carta4enUSO, on);
    saved.save();
}

void unlockCard1(eng::World& world) {
    SavedKeys saved(world);
    // Only unlocks the face. Whether it is in use is a separate key, which stays as it was until
    // the card is turned on the board.
    saved.set(keys::carta2unLock, 1);
    saved.save();
}

// ---- launching ----

std::string missionScene(eng::World& world, int tipo) {
    switch (tipo) {
        case 1: return MapsTable::of(world).sceneOf(maps::kBase);
        case 2: return MapsTable::of(world).sceneOf(maps::kTempo);
        // The empty name is what CargaMisiones takes as no mission chosen.
        default: return {};
    }
}

void launch(eng::World& world, const std::string& scene) {
    SavedKeys saved(world);
    // Stored before the travel starts, so the key is already written when the new scene comes up.
    saved.set(keys::MisionMake, 1);
    saved.save();
    if (GesSwitchLV* sw = GesSwitchLV::Instance)
        sw->LanzaMapa(scene);
    else
        world.log().warning("GestorMisiones:: no level switcher; '" + scene + "' is not loaded");
}

}  // namespace corvalt::missionlinks
