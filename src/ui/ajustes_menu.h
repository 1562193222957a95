#pragma once
// AjustesMenu: the settings screen of the main menu. Every widget writes
// its saved key at once and applies it where the program has the switch:
// the picture's switches (quality, anti-aliasing, vertical sync, shadows,
// full screen) go to the World's application settings, which the window
// applies in the next frame; the volume goes to the mixer; the difficulty
// is read by the next map; the language (selectLanguage) changes every text.
//
// The graphics keys and the volume are read back at every start
// (applySaved, called by the program before its first scene), so a choice
// holds in the next run too; at creation the screen shows what is in
// force. The look sensitivity keeps the player's value; only a value below
// 5 (none saved yet) is replaced by 10.

#include <string>

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {
class Dropdown;
class Slider;
class Text;
class Toggle;
class World;
}  // namespace eng

namespace corvalt {

class AjustesMenu : public eng::Component {
public:
    static void describe(eng::TypeBuilder<AjustesMenu>& t);
    static inline AjustesMenu* Instance = nullptr;
    static constexpr const char* kWebUrl = "https://corvalt.example/";
    // Multisample counts of the anti-aliasing drop-down's first three entries.
    static constexpr int kSamples[] = {2, 4, 8};

    // The saved graphics keys and volume into the program's switches; a key
    // never saved leaves the program's default.
    static void applySaved(eng::World& world);
    // The anti-aliasing drop-down's entry for a sample count (3, "as it
    // is", for any other).
    static int antialiasingIndex(int samples);

    void awake() override;
    void start() override;
    void onDestroy() override;

    eng::Ref<eng::Slider> Volume;
    eng::Ref<eng::Slider> LookSensitivity;
    eng::Ref<eng::Dropdown> miDify;
    eng::Ref<eng::Dropdown> miQuality;
    eng::Ref<eng::Toggle> LightExtra;
    eng::Ref<eng::Text> Descrip;
    std::string menuSound;
    // The widgets of the switches that are shown as they are in force.
    eng::Ref<eng::Dropdown> miAntialiasing, miVsync, miShadows;
    eng::Ref<eng::Toggle> miFullscreen;

    void DificultadCambiada();
    void OnQualityChangedInDropDown();
    void ExtraLight();
    void OnAntialiasingChangedInDropDown(int index);
    void OnVSyncChangedInDropDown(int index);
    void OnShadowsChangedInDropDown(int index);
    void OnFullScreenChangedInToggle(bool value);
    void OnChangedLookSensitivity();
    void OnChangedVolume();
    void OpenMyUrl(const std::string& url);
    void Rateanos();
    void RestartScene();

    // The difficulty description again, in the current language.
    void refreshDescription();

private:
    void store();
};

}  // namespace corvalt
