// The pause menu: its widgets on a canvas built in code (light up first,
// click second; toggles, tabs, the inventory slot and panels), and the
// real menu of the sewer (the sensitivity floor, the look options, the
// keyboard from the first button, back to the main menu unpaused).

#include <gtest/gtest.h>

#include <string>

#include "app/scene_start.h"
#include "engine/audio/audio.h"
#include "engine/ui/event_system.h"
#include "engine/ui/format.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "engine_ui/ui_fixture.h"
#include "game/ges_switch_lv.h"
#include "game/saved_keys.h"
#include "input/input_manager.h"
#include "interaction/interaction_manager.h"
#include "test_world.h"
#include "ui/inventory_widgets.h"
#include "ui/kel_menu.h"
#include "ui/menu_widgets.h"

namespace corvalt::test {
namespace {

// Adds a text object under parent. The box comes with an Image that would catch taps, so its
// raycast is switched off and a tap on the label reaches the button beneath.
eng::Text& label(UiWorld& w, eng::GameObject& parent) {
    auto& o = w.box("Label", {0, 0}, {10, 10}, &parent);
    o.getComponent<eng::Image>()->raycastTarget = false;
    return o.addComponent<eng::Text>();
}

// Counts the recorded sounds whose name matches exactly, since the log was last cleared. The
// comparison adds 1 or 0 for each event.
int playedClip(TestWorld& w, const std::string& clip) {
    int n = 0;
    for (const auto& e : w.services().audio.events()) n += e.name == clip;
    return n;
}

TEST(MenuWidgets, AButtonLightsUpBeforeItClicksAndLightsOnlyItselfAmongItsSiblings) {
    UiWorld w;
    auto& row = w.box("Row", {0, 0}, {1280, 720});
    // The row covers the whole screen. With its raycast left on it could take taps that are meant
    // to fall between or on its buttons.
    row.getComponent<eng::Image>()->raycastTarget = false;
    auto& a = w.box("A", {100, 100}, {200, 80}, &row).addComponent<KelMenuButton>();
    auto& b = w.box("B", {400, 100}, {200, 80}, &row).addComponent<KelMenuButton>();
    int clicksA = 0, clicksB = 0;
    a.OnClickEvent.addListener([&] { ++clicksA; });
    b.OnClickEvent.addListener([&] { ++clicksB; });
    // The first frame lets the buttons find each other. The list of siblings includes the button
    // itself, hence 2 and not 1.
    w.step();
    EXPECT_EQ(a.allSiblingButtons.size(), 2u);
    EXPECT_EQ(a.transition, eng::SelectionTransition::None) << "it draws its own colours";

    a.executeClick();
    EXPECT_EQ(clicksA, 0) << "a release on a button never lit does nothing";

    // Inside A, which spans 100 to 300 across and 100 to 180 down. One tap does both halves: the
    // press lights the button and the release clicks it.
    w.tap({150, 140});
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(playedClip(w, KelMenuButton::kDefaultClickClip), 1);
    // At least one, not exactly one, as the test leaves open how often the lighting sound plays
    // during a tap.
    EXPECT_GE(playedClip(w, KelMenuButton::kDefaultSelectClip), 1);

    // Selecting B swaps the highlight within the call; no frame is needed before the colours are
    // read.
    w.events->setSelected(&b.gameObject());
    EXPECT_TRUE(b.highlighted);
    EXPECT_FALSE(a.highlighted);
    EXPECT_EQ(b.myImage->color, kMenuHighlight);
    EXPECT_EQ(a.myImage->color, kMenuRegular);
    // Submit is held for one frame and released for another, so the button sees both edges of the
    // press.
    w.press("Submit");
    w.step();
    w.release("Submit");
    w.step();
    EXPECT_EQ(clicksB, 1) << "Enter or the pad's A on the lit button";

    a.disableButton();
    w.tap({150, 140});
    EXPECT_EQ(clicksA, 1) << "a disabled button takes no tap";
    EXPECT_EQ(a.myImage->color, kMenuDisabled);
    // Enabling restores the normal behaviour in full: a single tap lights and clicks again, with
    // no extra tap to wake the button.
    a.setButtonInteractionState(true);
    w.tap({150, 140});
    EXPECT_EQ(clicksA, 2);
}

TEST(MenuWidgets, AToggleFiresTheEventOfItsNewStateAndATabLightsItsText) {
    UiWorld w;
    auto& t = w.box("Toggle", {100, 100}, {80, 80});
    auto& icon = w.box("ToggleIcon", {10, 10}, {60, 60}, &t);
    // The icon lies over the middle of the toggle, right where the taps land, so it must let them
    // through.
    icon.getComponent<eng::Image>()->raycastTarget = false;
    auto& toggle = t.addComponent<MenuToggle>();
    toggle.toggleOnImage = "toggle_on";
    toggle.toggleOffImage = "toggle_off";
    // Kept as a list and not as two counters, so that the order of the events is checked too.
    std::vector<std::string> fired;
    toggle.ToggleOnEvent.addListener([&] { fired.push_back("on"); });
    toggle.ToggleOffEvent.addListener([&] { fired.push_back("off"); });
    w.step();
    // Two taps from the initial off state give "on" and then "off". The toggle ends where it
    // began, showing the off image.
    w.tap({140, 140});
    w.tap({140, 140});
    EXPECT_EQ(fired, (std::vector<std::string>{"on", "off"}));
    EXPECT_FALSE(toggle.toggledOn);
    EXPECT_EQ(icon.getComponent<eng::Image>()->sprite, "toggle_off");
    // Sets state and picture without events, which lets a menu display a saved choice without
    // applying or saving it a second time.
    toggle.ForceToggleState(true);
    EXPECT_EQ(fired.size(), 2u) << "forcing the state fires nothing";
    EXPECT_EQ(icon.getComponent<eng::Image>()->sprite, "toggle_on");

    auto& bar = w.box("Tabs", {0, 400}, {1280, 100});
    bar.getComponent<eng::Image>()->raycastTarget = false;
    auto& one = w.box("SystemTab", {100, 10}, {200, 80}, &bar);
    // The label is made before the tab component is added, as the tab needs a text among its
    // children to colour.
    eng::Text& oneText = label(w, one);
    auto& tabOne = one.addComponent<MenuTab>();
    auto& two = w.box("OtherTab", {400, 10}, {200, 80}, &bar);
    label(w, two);
    auto& tabTwo = two.addComponent<MenuTab>();
    int opened = 0;
    tabOne.OnClickEvent.addListener([&] { ++opened; });
    w.step();
    // Box positions are relative to the parent: the tab at {100, 10} in a bar at {0, 400} covers
    // 100 to 300 across and 410 to 490 down, so this point is inside.
    w.tap({200, 440});
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(oneText.color, kMenuHighlight);
    w.events->setSelected(&two);
    EXPECT_TRUE(tabTwo.highlighted);
    EXPECT_EQ(oneText.color, kMenuRegular) << "selecting a tab unlights the others";

    // A text button's text follows the button's colour.
    auto& tb = w.box("TextButton", {700, 100}, {200, 80});
    eng::Text& tbText = label(w, tb);
    auto& textButton = tb.addComponent<KelTextButton>();
    // One frame after the component is added, before its highlight is forced.
    w.step();
    textButton.ForceHighlight();
    EXPECT_EQ(tbText.color, kMenuHighlight);
    textButton.disableButton();
    EXPECT_EQ(tbText.color, kMenuDisabled);
}

TEST(InventoryWidgets, ASlotShowsTheItemAndItsCountAndThePanelsFollowTheFlags) {
    UiWorld w;
    auto& s = w.box("Slot", {100, 100}, {200, 200});
    // The three children must carry these names and exist before the slot component is added,
    // because the slot finds them by name.
    w.box("ItemImage", {0, 0}, {100, 100}, &s);
    auto& name = w.box("ItemName", {0, 100}, {200, 40}, &s).addComponent<eng::Text>();
    auto& count = w.box("ItemCount", {0, 140}, {200, 40}, &s).addComponent<eng::Text>();
    auto& slot = s.addComponent<InventoryItemSlot>();
    w.step();
    InventoryItemData data;
    data.ItemName = "Batería";
    data.ItemImage = "battery";
    data.Stackable = true;
    data.Quantity = 3;
    // The 4 is the caller's index into the inventory. The slot just remembers it, so that a click
    // can be traced back to the item.
    slot.setItemData(4, data);
    EXPECT_EQ(slot.CurrentInventoryDataIndex(), 4);
    EXPECT_EQ(name.text, "Batería");
    EXPECT_EQ(count.text, "x3");
    EXPECT_TRUE(count.enabled());
    EXPECT_TRUE(w.logged().contains("indice 4 datos imagen battery"));
    // Quantity is still 3. The Stackable flag alone decides whether the count is shown, not the
    // number.
    data.Stackable = false;
    slot.setItemData(5, data);
    EXPECT_FALSE(count.enabled()) << "a single item shows no count";
    // An emptied slot reports -1, which cannot be mistaken for a real index, and hides its name
    // text.
    slot.clearItemData();
    EXPECT_EQ(slot.CurrentInventoryDataIndex(), -1);
    EXPECT_FALSE(name.enabled());

    auto& bare = w.box("BareSlot", {400, 100}, {100, 100});
    // The missing children are reported while the component is being added; the log is read with
    // no frame in between.
    bare.addComponent<InventoryItemSlot>();
    EXPECT_TRUE(w.logged().contains("InventoryItemSlot 'BareSlot' is missing one of ItemImage(Image), ItemName(Text), "
                                    "or ItemCount(Text) child objects!"));

    auto& p = w.box("Actions", {600, 100}, {400, 400});
    // The panel's buttons are also created first, under the names the panel uses to tell them
    // apart.
    for (const char* n : {"HoldButton", "DropButton", "ConsumeButton", "CancelButton"})
        w.box(n, {0, 0}, {50, 50}, &p).addComponent<KelMenuButton>();
    auto& panel = p.addComponent<InventoryActionsPanel>();
    // The three flags passed to the panel, and the name of the button that should receive the
    // selection.
    struct Case {
        bool hold, drop, consume;
        const char* first;
    };
    for (const Case& c : {Case{true, true, true, "HoldButton"}, Case{false, true, false, "DropButton"},
                          Case{false, false, true, "ConsumeButton"}, Case{false, false, false, "CancelButton"}}) {
        // The order of preference is hold, drop, consume, cancel. With all flags set, hold wins;
        // {false, true, false} gives drop; with none set, cancel remains, so there is still a
        // button to select. The same panel serves every row, so each call must undo the states of
        // the one before.
        panel.setButtonStates(c.hold, c.drop, c.consume);
        ASSERT_NE(panel.getFirstPermittedActionButton(), nullptr);
        EXPECT_EQ(panel.getFirstPermittedActionButton()->gameObject().name(), c.first);
    }
}

// ---- the real menu, in the sewer --------------------------------------------------------------

struct Sewer {
    // Just sets the screen size. Loading is left to start(), so a test can store keys in between.
    Sewer() {
        w.input().setScreenSize({1280, 720});
    }
    // Loads the sewer and steps until the player can move, for at most 60 * 20 = 1200 frames, so a
    // cinematic that hangs fails the test instead of blocking it. It returns void because
    // ASSERT_TRUE needs that; a failure leaves this method, not the test that called it.
    void start() {
        app::startScene(w.world(), "2StSewer");
        // The arrival cinematic lets the player go.
        for (int i = 0; i < 60 * 20 && !free(); ++i) w.step();
        ASSERT_TRUE(free());
    }
    // Tests Instance before its state, so it can be asked even when no interaction manager exists.
    bool free() {
        return InteractionManagerScript::Instance &&
               InteractionManagerScript::Instance->state() == eInteractionState::FREE;
    }
    // Casts the shared menu instance to the game's own menu. If another kind of menu is installed,
    // the cast to a reference throws instead of yielding null.
    KeliGameMenu& menu() { return dynamic_cast<KeliGameMenu&>(*KelMenu::Instance); }
    // Paths start below the menu object, so HUD controls cannot be reached through here.
    eng::GameObject& at(const std::string& path) {
        eng::GameObject* o = menu().gameObject().child(path);
        if (!o) throw std::runtime_error("no " + path);
        return *o;
    }
    void tap(const std::string& path) {
        // The centre is worked out from the current layout at each tap, so tests need no
        // coordinates and survive a moved button.
        const eng::Vec2 p = eng::UiSystem::of(w.world()).frameOf(at(path)).screen.center();
        w.input().setPointer(0, p, true);
        w.step();
        // The release is reported at the same point as the press, so it counts as a click on that
        // control and not as a drag.
        w.input().setPointer(0, p, false);
        w.step(2);
    }
    // A key goes down for one frame and up for two, so two calls with the same key are two
    // separate presses.
    void key(eng::Key k) {
        w.input().setKey(k, true);
        w.step();
        w.input().setKey(k, false);
        w.step(2);
    }
    // Gives an empty name when nothing is selected, which lets a test compare the absence of a
    // selection like any other result.
    std::string selected() {
        eng::GameObject* s = eng::EventSystem::current(w.world())->currentSelected();
        return s ? s->name() : "";
    }
    SavedKeys saved() { return SavedKeys(&w.services().prefs); }
    TestWorld w;
};

TEST(PauseMenu, ASavedSensitivityBelowHalfBecomesFiveBeforeTheFirstFrame) {
    // The limit is strict: 0.3 is below it and becomes 5, while 0.5 itself is kept. 12 shows that
    // ordinary values pass unchanged.
    for (const auto& [stored, kept] : {std::pair{0.3f, 5.0f}, std::pair{0.5f, 0.5f}, std::pair{12.0f, 12.0f}}) {
        Sewer s;
        s.saved().set(keys::looksensitivity, stored);
        s.start();
        // The correction is written back to the saved key, not just used for this run. The input
        // manager and the slider must then agree with it.
        EXPECT_FLOAT_EQ(s.saved().get(keys::looksensitivity), kept) << stored;
        EXPECT_FLOAT_EQ(InputManager::Instance->LookSensitivity().x, kept) << "applied through the interaction manager";
        EXPECT_FLOAT_EQ(s.menu().LookSensitivity->value, kept);
    }
}

TEST(PauseMenu, TheLookOptionsAreSavedAndAppliedAndTheKeyboardWalksFromResumeToTheMainMenu) {
    Sewer s;
    // Stored before the start with the opposite value of the later tap, which turns it from 1 to
    // 0. Smoothing goes the other way, so both directions of a toggle are covered.
    s.saved().set(keys::GamePad, 1);
    s.start();
    EXPECT_TRUE(InputManager::Instance->UseGamepad()) << "the saved gamepad choice";
    InteractionManagerScript::Instance->openMenu();
    // One frame after opening, before the selection is read. Frames still run while the time scale
    // is 0, and the taps below rely on this.
    s.w.step();
    ASSERT_TRUE(s.menu().menuActive);
    EXPECT_EQ(s.w->time().timeScale, 0.0f);
    EXPECT_EQ(s.selected(), "Resume") << "opening lights the first button for the keyboard and the pad";
    EXPECT_TRUE(s.menu().useGamepadToggle->toggledOn) << "the toggle shows the saved choice";

    s.tap("MenuCanvas/SystemPanel/Smoothing");
    EXPECT_EQ(s.saved().get(keys::SuaveVer), 1);
    EXPECT_TRUE(InputManager::Instance->LookSmoothing());
    s.tap("MenuCanvas/SystemPanel/Gamepad");
    EXPECT_EQ(s.saved().get(keys::GamePad), 0);
    EXPECT_FALSE(InputManager::Instance->UseGamepad());

    // The sensitivity slider at three quarters of 0.5..20.
    const eng::UiRect r = eng::UiSystem::of(s.w.world()).frameOf(s.at("MenuCanvas/SystemPanel/Sensitivity")).screen;
    // Three quarters along the slider's width. Over the range 0.5 to 20 this is 0.5 + 19.5 * 0.75
    // = 15.125; the tolerance of 0.5 allows for how the slider maps its edges.
    const eng::Vec2 p{r.min.x + r.width() * 0.75f, r.center().y};
    s.w.input().setPointer(0, p, true);
    s.w.step();
    s.w.input().setPointer(0, p, false);
    s.w.step();
    // Whatever the slider settled on is the reference for the saved key, the input manager and the
    // label, which must match it and not the ideal 15.125.
    const float value = s.menu().LookSensitivity->value;
    EXPECT_NEAR(value, 0.5f + 19.5f * 0.75f, 0.5f);
    EXPECT_FLOAT_EQ(s.saved().get(keys::looksensitivity), value);
    EXPECT_FLOAT_EQ(InputManager::Instance->LookSensitivity().x, value);
    EXPECT_EQ(s.at("MenuCanvas/SystemPanel/SensitivityValue").getComponent<eng::Text>()->text,
              eng::formatNumber(value, "N1"));
    EXPECT_EQ(s.w->time().timeScale, 0.0f) << "still paused";

    // Keyboard only: the options tab and back, then from Resume to "Main menu".
    s.w.services().audio.clear();
    // Closed twice on purpose. The sound log was emptied just before, so the count of one belongs
    // to these two calls.
    s.menu().deactivateMenu();
    s.menu().deactivateMenu();
    EXPECT_EQ(playedClip(s.w, "menuClose"), 1) << "a second close plays nothing";
    EXPECT_EQ(s.w->time().timeScale, 1.0f);
    InteractionManagerScript::Instance->openMenu();
    s.w.step();
    // Reopening starts from the first button again, wherever the selection was when the menu
    // closed. The step to the right below depends on it.
    ASSERT_EQ(s.selected(), "Resume");
    s.key(eng::Key::Right);
    EXPECT_EQ(s.selected(), "MainMenu");
    s.key(eng::Key::Enter);
    // Checked right after the key press, before waiting for the other scene: the pause must not be
    // carried into the main menu.
    EXPECT_EQ(s.w->time().timeScale, 1.0f) << "unpaused before the load";
    EXPECT_FALSE(s.menu().menuActive);
    // Waits for up to 300 frames and stops as soon as the main menu is active. The check after the
    // loop tells arrival from running out of frames.
    for (int i = 0; i < 60 * 5 && s.w->activeScene().name() != "1Menu"; ++i) s.w.step();
    EXPECT_EQ(s.w->activeScene().name(), "1Menu");
}

TEST(PauseMenu, KeysAndPadsNeverReachTheHudsControls) {
    Sewer s;
    s.start();
    // A tap on a HUD control does not make it the selection: Enter and the
    // pad's A (also the interact button) cannot press it again.
    eng::GameObject* crouch = s.w->find("InGameHud/Crouch");
    ASSERT_NE(crouch, nullptr);
    const eng::Vec2 p = eng::UiSystem::of(s.w.world()).frameOf(*crouch).screen.center();
    // Pressed by hand, because tap() resolves its paths below the menu and this control belongs to
    // the HUD.
    s.w.input().setPointer(0, p, true);
    s.w.step();
    s.w.input().setPointer(0, p, false);
    s.w.step(2);
    EXPECT_EQ(s.selected(), "");

    // With the menu up, every move stays on the menu, though the HUD lies below.
    InteractionManagerScript::Instance->openMenu();
    s.w.step();
    // A walk of fourteen moves that pushes repeatedly in each direction, so it runs against the
    // menu's edges, where a search for the nearest control could jump across to the HUD.
    for (const eng::Key k : {eng::Key::Right, eng::Key::Right, eng::Key::Right, eng::Key::Up, eng::Key::Up,
                             eng::Key::Up, eng::Key::Up, eng::Key::Right, eng::Key::Down, eng::Key::Left,
                             eng::Key::Left, eng::Key::Down, eng::Key::Down, eng::Key::Down}) {
        s.key(k);
        eng::GameObject* sel = eng::EventSystem::current(s.w.world())->currentSelected();
        // A move with nowhere to go must keep the current selection, not drop it. The assertion
        // also guards the access on the next line.
        ASSERT_NE(sel, nullptr);
        EXPECT_TRUE(sel->transform().isChildOf(s.menu().gameObject().transform())) << sel->name();
    }
}

}  // namespace
}  // namespace corvalt::test
