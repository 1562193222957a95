#pragma once
// The pause menu. KelMenu is the base every menu shares (one instance, kept
// across scene loads); KeliGameMenu is the one used in play: the interaction
// manager opens and closes it, and while it is open the game is paused.
// KelSimpleMenu only shows and hides its canvas.
//
// KeliGameMenu's operations are bound to its widgets (menu_widgets.h) in
// the menu layout (templates/MenuPausa): the look options (sensitivity,
// smoothing, gamepad, each saved), back to the main menu, quit. Opening it
// selects its first button, so the arrow keys and the pad's d-pad move from
// there; closing it clears the selection. Before its first frame a saved
// sensitivity below 0.5 (none yet) becomes 5.

#include <string>

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/single_instance.h"

namespace eng {
class AudioSource;
class Canvas;
class Slider;
class Text;
}  // namespace eng

namespace corvalt {

class KelEventSystem;
class KelMenuButton;
class MenuTab;
class MenuToggle;

class KelMenu : public eng::Component, public eng::SingleInstance<KelMenu> {
public:
    void awake() override;
    void start() override;
    virtual void SacaNotasAntes();
    virtual void activateMenu();
    virtual void deactivateMenu();

    bool menuActive = false;
    eng::Ref<KelEventSystem> myEventSystem;

protected:
    // False for a duplicate, which has already asked for its own destruction.
    bool alive() const { return alive_; }
    // The child "MenuCanvas", deactivated; none (with a line) when missing.
    eng::GameObject* takeMenuCanvas(bool logMissing);

private:
    bool alive_ = true;
};

class KeliGameMenu : public KelMenu {
public:
    static void describe(eng::TypeBuilder<KeliGameMenu>& t);
    // Below this a saved sensitivity is taken for none, and this is used.
    static constexpr float kSensitivityFloor = 0.5f;
    static constexpr float kSensitivityStart = 5.0f;

    void awake() override;
    void start() override;
    void activateMenu() override;
    void deactivateMenu() override;

    // Back to the main menu, unpaused first.
    void aMenu();
    void exitGameButtonPressed();
    void ExitGame();
    void OnChangedLookSensitivity();
    void changeMouseSensitivity(float amount);
    void toggleLookSmoothing(bool toggleValue);
    void toggleUseGamepad(bool toggleValue);

    std::string menuOpen, menuClose;
    std::string menuSelect, menuTabSelect, menuBack, menuError, menuPageTurn, menuGenericButton;
    eng::Ref<eng::AudioSource> menuAudio;
    eng::Ref<eng::GameObject> menuCanvas;
    eng::Ref<eng::Slider> LookSensitivity;
    eng::Ref<MenuTab> systemTab;
    eng::Ref<eng::GameObject> systemPanel;
    eng::Ref<eng::Canvas> myCanvas;
    eng::Ref<eng::Text> mouseSensitivityValueText;
    eng::Ref<KelMenuButton> loadGameButton;
    // The toggles that show the saved smoothing and gamepad choices.
    eng::Ref<MenuToggle> lookSmoothingToggle, useGamepadToggle;
    // What the keyboard and the pad start from when the menu opens.
    eng::Ref<eng::GameObject> firstSelected;

private:
    void play(const std::string& clip);
    void refresh();
    void showSensitivity(float value);
    void selectOnOpen(bool open);
};

class KelSimpleMenu : public KelMenu {
public:
    static void describe(eng::TypeBuilder<KelSimpleMenu>& t);
    void awake() override;
    void activateMenu() override;
    void deactivateMenu() override;
    void exitGameButtonPressed();

    eng::Ref<eng::GameObject> menuCanvas;
};

}  // namespace corvalt
