/*
 * Keeps the settings widgets, the saved keys and the program's live switches in step. applySaved
 * copies saved keys into the switches and needs no screen; awake fills the widgets from switches
 * or keys, and start then records the difficulty and shows its description. After that the change
 * handlers save a widget's value and, where there is a live switch, apply it too. The apply
 * helpers limit or ignore values out of range, and destroying the screen saves the keys.
 */
#include "ui/ajustes_menu.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/loc/localisation.h"
#include "engine/scene/world.h"
#include "engine/services/browser.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/widgets.h"
#include "game/saved_keys.h"
#include "ui/localized_text.h"
#include "ui/ui_links.h"

namespace corvalt {

namespace {
// The program's switches as the settings' drop-downs index them.
void applyQuality(eng::World& w, int index) { w.app().qualityLevel = std::clamp(index, 0, 2); }
// Index 1 sets 4 samples; index 3 or a negative one changes nothing.
void applyAntialiasing(eng::World& w, int index) {
    // Entries past the three sample counts leave the count as it is.
    if (index >= 0 && index < static_cast<int>(std::size(AjustesMenu::kSamples)))
        w.app().antiAliasing = AjustesMenu::kSamples[index];
}
// Only the lower end is limited: -1 becomes 0, while higher counts pass through unchanged.
void applyVsync(eng::World& w, int index) { w.app().vSyncCount = std::max(0, index); }
void applyShadows(eng::World& w, int index) { w.app().shadowQuality = std::clamp(index, 0, 2); }
// A drop-down's value is set on options in place: its localized options
// may not have woken yet (they sit below this screen).
eng::Dropdown* withOptions(const eng::Ref<eng::Dropdown>& d) {
    // The options must be in place before the caller sets a value. The result is null when the
    // level wired no drop-down, which the callers test.
    if (d)
        if (LocalizedOptions* texts = d->getComponent<LocalizedOptions>()) texts->apply();
    return d.get();
}
void applyVolume(eng::World& w, float v) {
    // Without an audio service the volume is not applied, though OnChangedVolume has saved it by
    // then.
    if (eng::AudioCues* audio = w.services().audio) audio->setMasterVolume(std::clamp(v, 0.0f, 1.0f));
}
}  // namespace

void AjustesMenu::describe(eng::TypeBuilder<AjustesMenu>& t) {
    t.field("Volume", &AjustesMenu::Volume)
        .field("LookSensitivity", &AjustesMenu::LookSensitivity)
        .field("miDify", &AjustesMenu::miDify)
        .field("miQuality", &AjustesMenu::miQuality)
        .field("LightExtra", &AjustesMenu::LightExtra)
        .field("Descrip", &AjustesMenu::Descrip)
        .field("menuSound", &AjustesMenu::menuSound)
        .field("miAntialiasing", &AjustesMenu::miAntialiasing)
        .field("miVsync", &AjustesMenu::miVsync)
        .field("miShadows", &AjustesMenu::miShadows)
        .field("miFullscreen", &AjustesMenu::miFullscreen)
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

void AjustesMenu::applySaved(eng::World& world) {
    SavedKeys saved(world);
    // The has() test matters: get() on a key never saved would put the key's own default over the
    // program's current setting.
    if (saved.has(keys::Calidad.name)) applyQuality(world, saved.get(keys::Calidad));
    if (saved.has(keys::antialiasing.name)) applyAntialiasing(world, saved.get(keys::antialiasing));
    if (saved.has(keys::vsync.name)) applyVsync(world, saved.get(keys::vsync));
    if (saved.has(keys::shadows.name)) applyShadows(world, saved.get(keys::shadows));
    if (saved.has(keys::fullscreen.name)) world.app().fullScreen = saved.flag(keys::fullscreen);
    if (saved.has(keys::volume.name)) applyVolume(world, saved.get(keys::volume));
}

int AjustesMenu::antialiasingIndex(int samples) {
    // The inverse of applyAntialiasing: 4 samples give entry 1, while 0 samples match nothing and
    // give 3, the entry that applies no change.
    for (int i = 0; i < static_cast<int>(std::size(kSamples)); ++i)
        if (kSamples[i] == samples) return i;
    return static_cast<int>(std::size(kSamples));
}

void AjustesMenu::awake() {
    SavedKeys saved(world());
    const eng::AppSettings& app = world().app();
    // Quality as saved (the program's own level until the player chose one).
    if (eng::Dropdown* d = withOptions(miQuality))
        d->setValueWithoutNotify(saved.has(keys::Calidad.name) ? saved.get(keys::Calidad) : app.qualityLevel);
    // Values are set without notifying throughout awake, so that merely showing them does not run
    // change handlers and save them as if the player had chosen them.
    if (eng::Dropdown* d = withOptions(miDify)) d->setValueWithoutNotify(saved.get(keys::Dificil));
    if (eng::Dropdown* d = withOptions(miAntialiasing)) d->setValueWithoutNotify(antialiasingIndex(app.antiAliasing));
    if (eng::Dropdown* d = withOptions(miVsync)) d->setValueWithoutNotify(app.vSyncCount);
    if (eng::Dropdown* d = withOptions(miShadows)) d->setValueWithoutNotify(app.shadowQuality);
    if (miFullscreen) miFullscreen->setIsOnWithoutNotify(app.fullScreen);
    if (!menuSound.empty())
        if (eng::AudioCues* audio = world().services().audio) audio->playCue(menuSound);
    const bool extra = saved.flag(keys::fxluces);
    if (LightExtra) LightExtra->setIsOnWithoutNotify(extra);
    // Written back even when unchanged, so the key exists once the screen has been opened.
    saved.setFlag(keys::fxluces, extra);
    Instance = this;
    // With no saved volume the slider keeps the position the level gave it.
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

// Must follow awake: DificultadCambiada saves whatever entry the drop-down holds, so running it
// earlier would overwrite the player's saved difficulty.
void AjustesMenu::start() { DificultadCambiada(); }

void AjustesMenu::onDestroy() {
    // Leaving the screen (a scene change or the application's end) writes
    // what it changed.
    store();
    // A newer screen may have put itself in Instance before this one is destroyed; the test keeps
    // its pointer from being cleared.
    if (Instance == this) Instance = nullptr;
}

void AjustesMenu::store() { SavedKeys(world()).save(); }

void AjustesMenu::DificultadCambiada() {
    // There is nothing to apply here, only the key to save. The description is refreshed from the
    // widget, not from the key.
    if (miDify) SavedKeys(world()).set(keys::Dificil, miDify->value);
    refreshDescription();
}

void AjustesMenu::refreshDescription() {
    if (!Descrip || !miDify) return;
    // Entry 2 looks up the text "Dificil2"; without a localisation service the key itself is
    // shown.
    const std::string key = "Dificil" + std::to_string(miDify->value);
    const eng::Localisation* loc = world().services().localisation;
    Descrip->text = loc ? loc->text(key) : key;
}

void AjustesMenu::OnQualityChangedInDropDown() {
    if (!miQuality) return;
    // The raw index is saved and only the applied level is limited: 5 would be stored as 5 and
    // applied as 2, both here and in applySaved.
    SavedKeys(world()).set(keys::Calidad, miQuality->value);
    applyQuality(world(), miQuality->value);
}

void AjustesMenu::ExtraLight() {
    if (LightExtra) SavedKeys(world()).setFlag(keys::fxluces, LightExtra->isOn);
}

void AjustesMenu::OnAntialiasingChangedInDropDown(int index) {
    // Entry 3 is saved as well, although it changes no sample count now; at the next start
    // applySaved then leaves the program's own count in force.
    SavedKeys(world()).set(keys::antialiasing, index);
    applyAntialiasing(world(), index);
}

void AjustesMenu::OnVSyncChangedInDropDown(int index) {
    SavedKeys(world()).set(keys::vsync, index);
    applyVsync(world(), index);
}

void AjustesMenu::OnShadowsChangedInDropDown(int index) {
    SavedKeys(world()).set(keys::shadows, index);
    applyShadows(world(), index);
}

void AjustesMenu::OnFullScreenChangedInToggle(bool value) {
    SavedKeys(world()).setFlag(keys::fullscreen, value);
    world().app().fullScreen = value;
}

void AjustesMenu::OnChangedLookSensitivity() {
    // Saved only; no live switch is touched here.
    if (LookSensitivity) SavedKeys(world()).set(keys::looksensitivity, LookSensitivity->value);
}

void AjustesMenu::OnChangedVolume() {
    if (!Volume) return;
    SavedKeys(world()).set(keys::volume, Volume->value);
    applyVolume(world(), Volume->value);
}

void AjustesMenu::OpenMyUrl(const std::string& url) {
    // The browser itself refuses any address data/urls.json does not list.
    if (eng::Browser* b = world().services().browser) b->open(url);
}

void AjustesMenu::Rateanos() { OpenMyUrl(kWebUrl); }

// Launches the active scene again by its own name.
void AjustesMenu::RestartScene() { uilinks::launchScene(*this, world().activeScene().name()); }

}  // namespace corvalt
