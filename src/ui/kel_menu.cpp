/*
 * Runs the pause menu's life: claiming the single instance, hiding the canvas, then opening,
 * closing and applying the look options. awake() of the base must come first, because the derived
 * classes stop when alive() turns out false. An option change goes to the running game through
 * uilinks and to the saved keys, and refresh() then updates the shown number and saves the store.
 * menuActive guards KeliGameMenu against opening or closing twice.
 */
#include "ui/kel_menu.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/format.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/saved_keys.h"
#include "interaction/kel_core.h"
#include "ui/menu_widgets.h"
#include "ui/ui_links.h"

namespace corvalt {

// ---- KelMenu -----------------------------------------------------------------------------------

void KelMenu::awake() {
    // An instance that is this object, or one already destroyed, does not count as a rival, so a
    // menu can take over from one that has gone.
    if (Instance && Instance != this && !Instance->destroyed()) {
        const std::string line =
            "VekMenu:: Duplicate instance of VekMenu called '" + Instance->gameObject().name() + "', deleting.";
        // The line names the instance already there, not this newcomer. The result lands in
        // alive_, which derived awake() methods read before they touch the canvas.
        alive_ = claimInstance(line);
        return;
    }
    claimInstance();
    // The menu lives across scene loads; only a root object can.
    if (!gameObject().parent()) world().dontDestroyOnLoad(gameObject());
}

void KelMenu::start() {
    myEventSystem = uilinks::eventSystem();
    if (!myEventSystem) log().error("VekMenu:: There is no VekEventSystem in the scene!");
}

void KelMenu::SacaNotasAntes() {
    log().warning("VekMenu.activateMenu() - looks like you forgot to override in a child class.");
}

void KelMenu::activateMenu() {
    log().warning("VekMenu.activateMenu() - looks like you forgot to override in a child class.");
}

void KelMenu::deactivateMenu() {
    log().warning("VekMenu.activateMenu() - looks like you forgot to override in a child class.");
}

// Searches at any depth and switches the canvas off, so a menu begins shut, in step with
// menuActive being false. The caller must cope with a null result; logMissing only decides whether
// it is logged.
eng::GameObject* KelMenu::takeMenuCanvas(bool logMissing) {
    eng::GameObject* canvas = gameObject().findDeep("MenuCanvas");
    if (!canvas) {
        if (logMissing) log().error("VekMenu:: Cannot find MenuCanvas child object! Menu will not function.");
        return nullptr;
    }
    canvas->setActive(false);
    return canvas;
}

// ---- KeliGameMenu ------------------------------------------------------------------------------

void KeliGameMenu::describe(eng::TypeBuilder<KeliGameMenu>& t) {
    t.field("menuOpen", &KeliGameMenu::menuOpen)
        .field("menuClose", &KeliGameMenu::menuClose)
        .field("menuSelect", &KeliGameMenu::menuSelect)
        .field("menuTabSelect", &KeliGameMenu::menuTabSelect)
        .field("menuBack", &KeliGameMenu::menuBack)
        .field("menuError", &KeliGameMenu::menuError)
        .field("menuPageTurn", &KeliGameMenu::menuPageTurn)
        .field("menuGenericButton", &KeliGameMenu::menuGenericButton)
        .field("LookSensitivity", &KeliGameMenu::LookSensitivity)
        .field("systemPanel", &KeliGameMenu::systemPanel)
        .field("myCanvas", &KeliGameMenu::myCanvas)
        .field("mouseSensitivityValueText", &KeliGameMenu::mouseSensitivityValueText)
        .field("loadGameButton", &KeliGameMenu::loadGameButton)
        .field("lookSmoothingToggle", &KeliGameMenu::lookSmoothingToggle)
        .field("useGamepadToggle", &KeliGameMenu::useGamepadToggle)
        .field("firstSelected", &KeliGameMenu::firstSelected)
        .op("activateMenu", &KeliGameMenu::activateMenu)
        .op("deactivateMenu", &KeliGameMenu::deactivateMenu)
        .op("SacaNotasAntes", &KeliGameMenu::SacaNotasAntes)
        .op("aMenu", &KeliGameMenu::aMenu)
        .op("exitGameButtonPressed", &KeliGameMenu::exitGameButtonPressed)
        .op("ExitGame", &KeliGameMenu::ExitGame)
        .op("OnChangedLookSensitivity", &KeliGameMenu::OnChangedLookSensitivity)
        .op("changeMouseSensitivity", &KeliGameMenu::changeMouseSensitivity)
        .op("toggleLookSmoothing", &KeliGameMenu::toggleLookSmoothing)
        .op("toggleUseGamepad", &KeliGameMenu::toggleUseGamepad);
}

void KeliGameMenu::awake() {
    KelMenu::awake();
    // A duplicate must leave here, before it hides a canvas or fills its references.
    if (!alive()) return;
    eng::GameObject* canvas = takeMenuCanvas(false);
    menuCanvas = canvas;
    if (canvas)
        for (MenuTab* tab : canvas->getComponentsInChildren<MenuTab>(true))
            if (tab->gameObject().name() == "SystemTab") systemTab = tab;
    // The panel's own switch is turned on while the canvas above it is off. activateMenu() later
    // tests activeSelf() on it to decide whether to light the options tab.
    if (eng::GameObject* panel = systemPanel.get()) panel->setActive(true);
    // Shows the stored number as it stands; start() shows it again once a value below the floor
    // has been replaced.
    showSensitivity(SavedKeys(world()).get(keys::looksensitivity));
}

void KeliGameMenu::start() {
    KelMenu::start();
    SavedKeys saved(world());
    // The test is strict: a saved 0.3 becomes 5, while a saved 0.5 is kept. The replacement is
    // written before the value is read back, so the game, the slider and the number all get the
    // same one.
    if (saved.get(keys::looksensitivity) < kSensitivityFloor) saved.set(keys::looksensitivity, kSensitivityStart);
    const float sensitivity = saved.get(keys::looksensitivity);
    uilinks::sensitivityFromMenu(sensitivity);
    // Placing the handle must not count as a change made by the player, hence the setter without
    // notification.
    if (eng::Slider* slider = LookSensitivity.get()) slider->setValueWithoutNotify(sensitivity);
    showSensitivity(sensitivity);
    menuAudio = getComponent<eng::AudioSource>();
    const bool smoothing = saved.flag(keys::SuaveVer), gamepad = saved.flag(keys::GamePad);
    // The saved choices are applied to the game first, then the toggles are made to show the same
    // values.
    uilinks::lookSmoothing(smoothing);
    uilinks::useGamepad(gamepad);
    if (MenuToggle* toggle = lookSmoothingToggle.get()) toggle->ForceToggleState(smoothing);
    if (MenuToggle* toggle = useGamepadToggle.get()) toggle->ForceToggleState(gamepad);
    if (eng::Canvas* canvas = myCanvas.get()) canvas->setEnabled(true);
    if (!menuAudio) log().info("Falta AudioSource");
}

// An empty clip name or a missing audio source means silence, so a layout may leave sounds out.
// The source is taken in start(), so nothing plays before that.
void KeliGameMenu::play(const std::string& clip) {
    if (clip.empty()) return;
    if (eng::AudioSource* source = menuAudio.get()) source->PlayOneShot(clip);
}

void KeliGameMenu::selectOnOpen(bool open) {
    eng::EventSystem* events = eng::EventSystem::current(world());
    if (!events) return;
    if (open) {
        // With no firstSelected set, whatever was selected before stays selected.
        if (eng::GameObject* first = firstSelected.get()) events->setSelected(first);
    } else if (eng::GameObject* selected = events->currentSelected();
               selected && menuCanvas && selected->transform().isChildOf(menuCanvas->transform())) {
        // Cleared only when the selection lies inside this menu's canvas; one that belongs to
        // another part of the interface is left alone.
        events->setSelected(nullptr);
    }
}

void KeliGameMenu::activateMenu() {
    // A second call while open would replay the sound and throw the selection back to the first
    // button.
    if (menuActive) return;
    // The menu outlives the scene whose event system it took.
    if (!myEventSystem) myEventSystem = uilinks::eventSystem();
    play(menuOpen);
    if (eng::GameObject* canvas = menuCanvas.get()) canvas->setActive(true);
    menuActive = true;
    // The options tab lit while its panel is the one shown (the tabs wake
    // with the canvas, so not before).
    if (MenuTab* tab = systemTab.get(); tab && systemPanel && systemPanel->activeSelf()) tab->ForceSelectTab();
    selectOnOpen(true);
}

void KeliGameMenu::deactivateMenu() {
    // A menu already shut has nothing to hand back: closing it again must
    // not unpause a game someone else paused, or free a player a cutscene
    // holds.
    if (!menuActive) return;
    play(menuClose);
    selectOnOpen(false);
    if (eng::GameObject* canvas = menuCanvas.get()) canvas->setActive(false);
    // Cleared before menuClosed() is called, so whatever that call reaches already finds the menu
    // shut.
    menuActive = false;
    uilinks::menuClosed();
}

void KeliGameMenu::aMenu() {
    // The menu scene must not start paused.
    world().setTimeScale(1.0f);
    // Does nothing when the menu is already shut, which is why the time scale is set separately.
    deactivateMenu();
    uilinks::launchScene(*this, "1Menu");
}

// The time scale is set after closing, so it ends at 1 whatever menuClosed() did to it, and also
// when the menu was not open.
void KeliGameMenu::exitGameButtonPressed() {
    deactivateMenu();
    world().setTimeScale(1.0f);
    ExitGame();
}

void KeliGameMenu::ExitGame() {
    log().info("KeliGameMenu:: exit asked");
    world().app().quitRequested = true;
}

// The operation takes no argument, so the new value is read from the slider itself.
void KeliGameMenu::OnChangedLookSensitivity() {
    const eng::Slider* slider = LookSensitivity.get();
    if (!slider) return;
    SavedKeys(world()).set(keys::looksensitivity, slider->value);
    uilinks::cameraSensitivity(slider->value);
}

// The amount is the new sensitivity itself, not a step added to the old one. It must reach uilinks
// before refresh(), which reads the number to show back from there.
void KeliGameMenu::changeMouseSensitivity(float amount) {
    uilinks::sensitivityFromMenu(amount);
    SavedKeys(world()).set(keys::looksensitivity, amount);
    log().info("sensibilidad es ahora " + eng::toText(amount));
    refresh();
}

// Takes effect at once, then is stored as a flag; refresh() comes last so that its save() includes
// the new flag.
void KeliGameMenu::toggleLookSmoothing(bool on) {
    uilinks::lookSmoothing(on);
    SavedKeys(world()).setFlag(keys::SuaveVer, on);
    refresh();
}

void KeliGameMenu::toggleUseGamepad(bool on) {
    uilinks::useGamepad(on);
    SavedKeys(world()).setFlag(keys::GamePad, on);
    refresh();
}

// One decimal is shown, so 5 reads as 5.0.
void KeliGameMenu::showSensitivity(float value) {
    if (eng::Text* text = mouseSensitivityValueText.get()) text->text = eng::formatNumber(value, "N1");
}

// Shared ending of the option operations that take a value. The shown number comes from the live
// setting rather than from the saved key, and save() must follow the set() or setFlag() of the
// caller.
void KeliGameMenu::refresh() {
    showSensitivity(uilinks::lookSensitivity());
    SavedKeys(world()).save();
}

// ---- KelSimpleMenu ------------------------------------------------------------------------------

void KelSimpleMenu::describe(eng::TypeBuilder<KelSimpleMenu>& t) {
    t.op("activateMenu", &KelSimpleMenu::activateMenu)
        .op("deactivateMenu", &KelSimpleMenu::deactivateMenu)
        .op("exitGameButtonPressed", &KelSimpleMenu::exitGameButtonPressed);
}

void KelSimpleMenu::awake() {
    KelMenu::awake();
    if (!alive()) return;
    // A missing canvas is logged here, unlike in KeliGameMenu, and leaves menuCanvas empty.
    menuCanvas = takeMenuCanvas(true);
}

// Needs no guard against repeated calls: they set the same state again. menuActive turns true even
// when there is no canvas to show.
void KelSimpleMenu::activateMenu() {
    if (eng::GameObject* canvas = menuCanvas.get()) canvas->setActive(true);
    menuActive = true;
}

// Only the canvas and the flag change; uilinks is not told, so closing this menu hands nothing
// back to the game.
void KelSimpleMenu::deactivateMenu() {
    if (eng::GameObject* canvas = menuCanvas.get()) canvas->setActive(false);
    menuActive = false;
}

void KelSimpleMenu::exitGameButtonPressed() {
    log().info("KelSimpleMenu:: exit asked");
    world().app().quitRequested = true;
}

}  // namespace corvalt
