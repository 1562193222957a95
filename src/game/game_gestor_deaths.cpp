// The deaths that are not enemy catches (fall, toxic gas, sleep spray, the
// robot bump), the boss variants of the food and water maps, and the boss
// events the levels wire.

#include "audio/sound_manager.h"
#include "cinematics/simple_cam_controller.h"
#include "engine/audio/audio.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "game/game_gestor.h"
#include "game/game_links.h"
#include "game/ges_switch_lv.h"
#include "game/map_numbers.h"
#include "game/saved_keys.h"

using corvalt::GesSwitchLV;

namespace {

// The fade panel's colour, keeping its alpha (the fade owns that).
void tint(const eng::Ref<UIEffects>& fade, eng::Vec3 rgb) { corvalt::gamelinks::tint(fade, rgb); }

constexpr eng::Vec3 kBlack{0, 0, 0};
constexpr eng::Vec3 kGreen{0, 1, 0};

}  // namespace

// ---- fall ---------------------------------------------------------------------

void GameGestor::DeadCaida() {
    corvalt::gamelinks::sound(world(), "huesos");
    corvalt::gamelinks::cameraFall(camera());
    const GesSwitchLV* sw = GesSwitchLV::Instance;
    if (sw && sw->doMision && mapaNow == corvalt::maps::kFood) {
        // The food mission ends as failed, and that is all: taking the
        // player to the base as a prisoner as well would load the base
        // under the mission's failure panel, still in mission mode.
        log().info("GameGestor:: FinGame(false)");
        corvalt::gamelinks::foodMissionLost();
        suspendPlayer();
        return;
    }
    // Only a fall on the water map is counted in place. On any other map, including the food map
    // outside its mission or without a switcher, the fall is a capture that ends at the base.
    startSequence("DeadCaida", fallSequence(mapaNow == corvalt::maps::kWater));
}

eng::Sequence GameGestor::fallSequence(bool countInPlace) {
    suspendPlayer();
    if (countInPlace) {
        // CalculaVidas decides what follows the fall. A count going from 2 to 3 sets the clocks to
        // "00:12" and restarts the night; 3 to 4 opens the one-more window, unless sacaGameOver is
        // already set. After a used continue it travels to kWeapon for the game over.
        CalculaVidas();
        corvalt::gamelinks::fadeIn(FadeBackBlack);
        // A restarted night waits timeFade before it clears the black, so with the default 4.5 s
        // the core reload one second in happens well before the picture returns.
        co_await eng::wait(1.0);
        corvalt::gamelinks::sceneCoreReload();
        corvalt::gamelinks::cameraFallOver(camera());
        co_return;
    }
    if (eng::AudioCues* audio = world().services().audio) audio->playlistChange("SionSt");
    // The capture flag lives on the switcher because this director keeps nothing across scenes; it
    // has to be set before the travel below.
    if (GesSwitchLV* sw = switcher()) sw->markCaptured();
    co_await eng::wait(1.4);
    tint(FadeBackBlack, kBlack);
    // From clear to opaque in 1.8 s. The 2 s wait outlasts it, so the screen is fully black when
    // the travel starts, 3.4 s into the sequence.
    corvalt::gamelinks::fadeCustom(FadeBackBlack, 0.0f, 1.0f, 1.8f);
    co_await eng::wait(2.0);
    travel(corvalt::maps::kBase);
}

// ---- toxic gas -------------------------------------------------------------------

void GameGestor::Toxicando() {
    tint(FadeBackBlack, kGreen);
    // The green runs towards opaque over 5 s, but toxicSequence replaces it with a black fade
    // after 3.8 s, so it never completes.
    corvalt::gamelinks::fadeCustom(FadeBackBlack, 0.0f, 1.0f, 5.0f);
    startSequence("Toxicando", toxicSequence());
}

eng::Sequence GameGestor::toxicSequence() {
    // The player is not held for the first 2.4 s: the gas tints the view before it takes him.
    co_await eng::wait(2.4);
    suspendPlayer();
    corvalt::gamelinks::sound(world(), "huesos");
    corvalt::gamelinks::cameraToxic(camera());
    if (GesSwitchLV* sw = switcher()) sw->markCaptured();
    co_await eng::wait(1.4);
    tint(FadeBackBlack, kBlack);
    // Starts at half opacity rather than clear, because the green already covers part of the view;
    // starting from 0 would flash the scene back.
    corvalt::gamelinks::fadeCustom(FadeBackBlack, 0.5f, 1.0f, 1.8f);
    co_await eng::wait(1.0);
    travel(corvalt::maps::kBase);
}

// ---- sleep spray --------------------------------------------------------------------

void GameGestor::SleepMe() {
    corvalt::gamelinks::totalBlack(FadeBackBlack);
    suspendPlayer();
    startSequence("SleepMe", sleepSequence());
}

eng::Sequence GameGestor::sleepSequence() {
    suspendPlayer();
    corvalt::gamelinks::sound(world(), "Latidos");
    if (GesSwitchLV* sw = switcher()) sw->markCaptured();
    co_await eng::wait(0.1);
    corvalt::gamelinks::fadeFromHere(FadeBackBlack, 1.0f, 0.5f);
    // Matches the 0.5 s fade above, so the travel comes when the fade ends.
    co_await eng::wait(0.5);
    travel(corvalt::maps::kBase);
}

// ---- robot bump ------------------------------------------------------------------------

void GameGestor::ChocaRobot(eng::GameObject* robot) {
    corvalt::gamelinks::sound(world(), "chocque");
    suspendPlayer();
    corvalt::gamelinks::cameraLookNpc(camera(), robot);
    startSequence("ChocaRobot", robotSequence(eng::Ref<eng::GameObject>(robot)));
}

eng::Sequence GameGestor::robotSequence(eng::Ref<eng::GameObject> robot) {
    // Four aims 0.2 s apart keep the camera on a robot that is still moving. The reference is
    // tested on each pass since the robot may go during a wait; the player is released after 0.8 s
    // either way.
    for (int i = 0; i < 4; ++i) {
        if (robot) corvalt::gamelinks::cameraLookNpc(camera(), robot.get());
        co_await eng::wait(0.2);
    }
    MenuBotonesAct(true);
    setCameraLook(true);
    co_await eng::wait(0.1);
    corvalt::gamelinks::endCutscene();
    eng::GameObject* player = elPlayer.get();
    if (!player) player = corvalt::gamelinks::playerObject(world());
    if (player)
        corvalt::gamelinks::robotBumpOver(*player);
}

// ---- boss variants -------------------------------------------------------------------------

void GameGestor::CheckTempo() {
    // Read before the map test, so carta4 is refreshed on every map. CheckTempoWater and AIDardo
    // use this stored value and do not read the key themselves.
    carta4 = corvalt::SavedKeys(world()).get(corvalt::keys::carta4enUSO);
    if (mapaNow != corvalt::maps::kFood) return;
    const bool alternative = carta4 == 1;
    if (eng::GameObject* b = StBoss1.get()) b->setActive(!alternative);
    if (eng::GameObject* b = StBoss2.get()) b->setActive(alternative);
    // Boss1 follows whichever boss was just switched on: StBoss2 when carta4 is 1, StBoss1 for any
    // other value.
    Boss1 = alternative ? StBoss2 : StBoss1;
}

void GameGestor::CheckTempoWater() {
    if (mapaNow != corvalt::maps::kWater) return;
    if (carta4 != 1) {
        if (eng::GameObject* b = StBoss3.get()) b->setActive(true);
        if (eng::GameObject* b = StDrTempo.get()) b->setActive(false);
        return;
    }
    if (eng::GameObject* b = StBoss3.get()) b->setActive(false);
    if (eng::GameObject* b = StDrTempo.get()) b->setActive(true);
    // Must come after the two switches above: from here on StBoss3 names the replacement, and the
    // boss it used to name can no longer be reached through it.
    StBoss3 = StDrTempo;
    // The AI manager's controller list comes with the state-machine bosses.
    log().info("GameGestor:: StDrTempo al controlador 2 de GestorIA");
}

// ---- boss events ------------------------------------------------------------------------------

void GameGestor::RotoReloj() {
    // Clocks one to six only make the boss fall down; the seventh defeats him. The count keeps
    // rising after that.
    ++relojesRotos;
    if (bossDerrotado) return;  // the boss falls once; later clocks change nothing
    if (relojesRotos > 6) {
        bossDerrotado = true;
        log().info("GameGestor:: DrTempo Derrotado");
    } else {
        log().info("GameGestor:: DrTempo MeCaigo");
    }
}

void GameGestor::Deetonado() {
    MenuBotonesAct(false);
    log().info("GameGestor:: DrTempo KillTempo(true)");
    corvalt::gamelinks::cameraShake(camera());
}

void GameGestor::AIDardo() {
    log().info(carta4 == 1 ? "GameGestor:: StBoss2 DeadPeste" : "GameGestor:: StBoss1 DeadPeste");
    const bool tempo = carta4 == 1;
    // Same choice as CheckTempo, made from carta4 rather than Boss1. An unset boss reference is
    // skipped.
    if (eng::GameObject* b = (tempo ? StBoss2 : StBoss1).get()) corvalt::gamelinks::bossDartDeath(*b, tempo);
}

void GameGestor::kerPeste() {
    // Without a switcher the flag is dropped, but the mission level below is still saved.
    if (GesSwitchLV* sw = switcher()) sw->kernPeste = true;
    SubeMision(3);
}

void GameGestor::kerHunter() {
    if (GesSwitchLV* sw = switcher()) sw->kernHunter = true;
    SubeMision(2);
}

void GameGestor::kerBoss() {
    if (GesSwitchLV* sw = switcher()) sw->kernBosSmi = true;
}

void GameGestor::SubeMision(int nivel) { corvalt::SavedKeys(world()).raise(corvalt::keys::LevelDone, nivel); }

void GameGestor::EscenaNoSkip(int n) {
    // Saved before the cinematic starts, so the sewer counts as done even if camTrailer is unset
    // and CineEscena has to leave cinematic mode at once.
    corvalt::SavedKeys(world()).set(corvalt::keys::SewerDone, 1);
    CineEscena(n);
}
