/*
 * Turns a timer, a direct call or a scene start into a request for another scene. The timed load
 * runs as a sequence begun in awake, while the menu hand-over does its work in start: it saves its
 * flag first and asks for the travel last, so the save is already requested when the scene change
 * begins.
 */
#include "game/scene_loaders.h"

#include "engine/scene/world.h"
#include "game/ges_switch_lv.h"
#include "game/map_numbers.h"
#include "game/maps_table.h"
#include "game/saved_keys.h"

namespace corvalt {

void LoadScene::describe(eng::TypeBuilder<LoadScene>& t) { t.field("escenaName", &LoadScene::escenaName); }

void LoadScene::awake() { startSequence("Espera", Espera()); }

eng::Sequence LoadScene::Espera() {
    co_await eng::wait(kDelaySeconds);
    // This sequence is the last thing the component does here.
    stopAllSequences();
    // The name is read after the wait, so a value set during the delay still counts.
    if (escenaName.empty()) {
        log().warning("LoadScene:: '" + gameObject().name() + "' has no escenaName; nothing is loaded");
        co_return;
    }
    world().loadSceneAsync(escenaName);
}

void LoadEscene::describe(eng::TypeBuilder<LoadEscene>& t) { t.op("CargaOtra", &LoadEscene::CargaOtra); }

void LoadEscene::CargaOtra(const std::string& name) {
    log().info("input");
    world().loadSceneAsync(name);
}

void LoadingGPRD::describe(eng::TypeBuilder<LoadingGPRD>& t) {
    t.field("ventanaGPRD", &LoadingGPRD::ventanaGPRD).op("CargaMenu", &LoadingGPRD::CargaMenu);
}

void LoadingGPRD::start() {
    if (eng::GameObject* window = ventanaGPRD.get()) window->setActive(false);
    SavedKeys saved(world());
    saved.set(keys::showGPRD, 1);
    saved.save();
    CargaMenu();
}

void LoadingGPRD::CargaMenu() {
    // The direct load takes a scene name, so without a switcher the map number is first looked up
    // in the maps table.
    if (GesSwitchLV* switcher = GesSwitchLV::Instance)
        switcher->travelToMap(maps::kMenu);
    else
        world().loadSceneAsync(MapsTable::of(world()).sceneOf(maps::kMenu));
}

}  // namespace corvalt
