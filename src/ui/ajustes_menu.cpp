#include "ui/ajustes_menu.h"

#include "engine/audio/audio.h"
#include "engine/loc/localisation.h"
#include "engine/scene/world.h"
#include "engine/services/browser.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/widgets.h"
#include "game/saved_keys.h"

namespace corvalt {

void AjustesMenu::describe(eng::TypeBuilder<AjustesMenu>& t) {
    t.field("Volume", &AjustesMenu::Volume)
        .field("LookSensitivity", &AjustesMenu::LookSensitivity)
        .field("miDify", &AjustesMenu::miDify)
        .field("miQuality", &AjustesMenu::miQuality)
        .field("LightExtra", &AjustesMenu::LightExtra)
        .field("Descrip", &AjustesMenu::Descrip)
        .field("menuSound", &AjustesMenu::menuSound)
        .op("DificultadCambiada", &AjustesMenu::DificultadCambiada)
        .op("OnQualityChangedInDropDown", &AjustesMenu::OnQualityChangedInDropDown)
        .op("ExtraLight", &AjustesMenu::ExtraLight)
        .op("OnAntialiasingChangedInDropDown", &AjustesMenu::OnAntialiasingChangedInDropDown)
        .op("OnVSyncChangedInDropDown", &AjustesMenu::OnVSyncChangedInDropDown)
        .op("OnShadowsChangedInDropDown", &AjustesMenu::OnShadowsChangedInDropDown)
        .op("OnFullScreenChangedInToggle", &AjustesMenu::OnFullScreenChangedInToggle)
        .op("OnChangedLookSensitivity", &AjustesMenu::OnChangedLookSensitivity)
        .op("OnChangedVolume", &AjustesMenu::OnChangedVolume)
        .op("OpenMyUrl", &AjustesMenu::OpenMyUrl)
        .op("Rateanos", &AjustesMenu::Rateanos)
        .op("RestartScene", &AjustesMenu::RestartScene);
}

void AjustesMenu::awake() {
    SavedKeys saved(world());
    if (miQuality) miQuality->setValueWithoutNotify(saved.get(keys::Calidad));
    if (miDify) miDify->setValueWithoutNotify(saved.get(keys::Dificil));
    if (!menuSound.empty())
        if (eng::AudioCues* audio = world().services().audio) audio->playCue(menuSound);
    const bool extra = saved.flag(keys::fxluces);
    if (LightExtra) LightExtra->setIsOnWithoutNotify(extra);
    saved.setFlag(keys::fxluces, extra);
    Instance = this;
    if (Volume && saved.has(keys::volume.name)) Volume->setValueWithoutNotify(saved.get(keys::volume));
    if (LookSensitivity) {
        LookSensitivity->setValueWithoutNotify(saved.get(keys::looksensitivity));
        // Only a missing or unusable value is replaced: the player's own
        // sensitivity survives opening this screen.
        if (LookSensitivity->value < 5) {
            LookSensitivity->setValueWithoutNotify(10);
            saved.set(keys::looksensitivity, 10.0f);
        }
    }
}

void AjustesMenu::start() { DificultadCambiada(); }

void AjustesMenu::onDestroy() {
    // Leaving the screen (a scene change or the application's end) writes
    // what it changed.
    store();
    if (Instance == this) Instance = nullptr;
}

void AjustesMenu::store() { SavedKeys(world()).save(); }

void AjustesMenu::DificultadCambiada() {
    if (miDify) SavedKeys(world()).set(keys::Dificil, miDify->value);
    refreshDescription();
}

void AjustesMenu::refreshDescription() {
    if (!Descrip || !miDify) return;
    const std::string key = "Dificil" + std::to_string(miDify->value);
    const eng::Localisation* loc = world().services().localisation;
    Descrip->text = loc ? loc->text(key) : key;
}

void AjustesMenu::OnQualityChangedInDropDown() {
    if (miQuality) SavedKeys(world()).set(keys::Calidad, miQuality->value);
}

void AjustesMenu::ExtraLight() {
    if (LightExtra) SavedKeys(world()).setFlag(keys::fxluces, LightExtra->isOn);
}

void AjustesMenu::OnAntialiasingChangedInDropDown(int index) { SavedKeys(world()).set(keys::antialiasing, index); }
void AjustesMenu::OnVSyncChangedInDropDown(int index) { SavedKeys(world()).set(keys::vsync, index); }
void AjustesMenu::OnShadowsChangedInDropDown(int index) { SavedKeys(world()).set(keys::shadows, index); }
void AjustesMenu::OnFullScreenChangedInToggle(bool value) { SavedKeys(world()).setFlag(keys::fullscreen, value); }

void AjustesMenu::OnChangedLookSensitivity() {
    if (LookSensitivity) SavedKeys(world()).set(keys::looksensitivity, LookSensitivity->value);
}

void AjustesMenu::OnChangedVolume() {
    if (!Volume) return;
    SavedKeys(world()).set(keys::volume, Volume->value);
    if (eng::AudioCues* audio = world().services().audio) audio->setMasterVolume(Volume->value);
}

void AjustesMenu::OpenMyUrl(const std::string& url) {
    // The browser itself refuses any address data/urls.json does not list.
    if (eng::Browser* b = world().services().browser) b->open(url);
}

void AjustesMenu::Rateanos() { OpenMyUrl(kWebUrl); }

void AjustesMenu::RestartScene() { world().loadSceneAsync(world().activeScene().name()); }

}  // namespace corvalt
