#pragma once
// AjustesMenu: the settings screen of the main menu. Every widget writes
// its saved key at once and applies it where the program has the switch:
// the volume goes to the mixer, the difficulty is read by the next map, the
// graphics keys ("Calidad", "antialiasing", "vsync", "shadows",
// "fullscreen") are saved here and applied by the window at the next start
// (GraphicsSettings, app/graphics_settings.h).
//
// At creation the widgets show the saved values. The look sensitivity
// keeps the player's value; only a value below 5 (none saved yet) is
// replaced by 10.

#include <string>

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {
class Dropdown;
class Slider;
class Text;
class Toggle;
}  // namespace eng

namespace corvalt {

class AjustesMenu : public eng::Component {
public:
    static void describe(eng::TypeBuilder<AjustesMenu>& t);
    static inline AjustesMenu* Instance = nullptr;
    static constexpr const char* kWebUrl = "https://corvalt.example/";
    // Multisample counts of the anti-aliasing drop-down's first three entries.
    static constexpr int kSamples[] = {2, 4, 8};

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
