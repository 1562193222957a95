// The main menu on the project's own "1Menu", reached from the loading
// scene: taps on the start screen, the settings and the level board; the
// pre-set progress each board entry saves; the layout of the start screen
// and the settings screen in both languages and both screen shapes, read
// from the layout (every text inside its widget, no two widgets overlapping).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/font.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/game_gestor.h"
#include "game/ges_switch_lv.h"
#include "game/saved_keys.h"
#include "test_world.h"
#include "ui/ajustes_menu.h"
#include "ui/load_menu.h"
#include "ui/localized_text.h"

namespace corvalt::test {
namespace {

// Works the menu as a player would, with fingers, keys and pad buttons fed into the test world's
// input, and reads the outcome from the layout, the saved values and the active scene. Menu owns
// that world: its constructor prepares input and saved values, and open() then loads the scenes in
// which at(), shown() and tap() find their objects. Screens change by fading, so a test waits with
// appears() or until() before it acts on the next one. Device sends key or pad presses through a
// Menu it borrows.
const std::string kCanvas = "MainMenu/MenuCanvas";
const std::string kMain = kCanvas + "/Main";
const std::string kSettings = kCanvas + "/Settings";
const std::string kBoardScreen = kCanvas + "/LevelBoard";
const std::string kBoard = kBoardScreen + "/Board";
const std::string kGallery = kBoardScreen + "/Gallery";

// One run of the game. Making it loads no scene, so whatever the menu should find on starting,
// such as saved progress or a language, is set between the constructor and open().
struct Menu {
    explicit Menu(eng::Vec2 screen = {1280, 720}) {
        w.input().setScreenSize(screen);
        // The first launch's age question was answered in an earlier run.
        saved().set(keys::Edad, 1);
    }
    // Allows 60 frames to the second, so 4 seconds are 240 steps. The condition is tested before
    // each step and once more after the last: one that already holds costs no frame, and one that
    // comes true on the final frame still counts.
    bool until(const std::function<bool()>& done, double seconds) {
        for (int frames = static_cast<int>(seconds * 60.0); frames > 0; --frames) {
            if (done()) return true;
            w.step();
        }
        return done();
    }
    // The scene's name alone is not enough: the switcher must exist and have finished its change,
    // or the test would act in the middle of it.
    bool reach(const std::string& scene, double seconds = 8) {
        return until([&] { return w->activeScene().name() == scene && GesSwitchLV::Instance &&
                                  !GesSwitchLV::Instance->cambiandoMapa(); },
                     seconds);
    }
    // Goes through the loading scene, as a real start does. A failed ASSERT leaves this function
    // but not the test that called it.
    void open() {
        ASSERT_TRUE(w.load("0Carga"));
        ASSERT_TRUE(reach("1Menu"));
        w.step(2);
    }
    eng::GameObject& at(const std::string& path) {
        // Through the menu's root, so hidden screens are found too.
        eng::GameObject* root = w->find("MainMenu");
        // The nine characters cut off are "MainMenu/", because child() searches from the root
        // down: "MainMenu/MenuCanvas/Main" becomes "MenuCanvas/Main". Every path given here must
        // therefore begin with that root.
        eng::GameObject* o = path == "MainMenu" ? root : root ? root->child(path.substr(9)) : nullptr;
        // A missing object ends the test with its path in the message, instead of a null
        // dereference further on.
        if (!o) throw std::runtime_error("no " + path);
        return *o;
    }
    // Active, and every screen (canvas group) above it fully faded in and taking touches.
    bool shown(const std::string& path) {
        // Gives false for a missing root or object where at() would throw, so it can be polled
        // while a screen is still on its way.
        eng::GameObject* root = w->find("MainMenu");
        eng::GameObject* o = root ? root->child(path.substr(9)) : nullptr;
        if (!o || !o->activeInHierarchy()) return false;
        // Starts at the object itself and climbs to the root, since one faded group hides
        // everything below it while the objects stay active.
        for (const eng::GameObject* g = o; g; g = g->parent())
            if (const auto* group = g->getComponent<eng::CanvasGroup>())
                if (group->alpha < 0.999f || !group->interactable) return false;
        return true;
    }
    // Waits (at most four seconds: a camera move and a fade) for a screen.
    bool appears(const std::string& path) { return until([&] { return shown(path); }, 4); }
    // A point in screen pixels, the same space in which setPointer() takes its fingers.
    eng::Vec2 centre(const std::string& path) {
        return eng::UiSystem::of(w.world()).frameOf(at(path)).screen.center();
    }
    // A finger down and up on the middle of the object, as a player taps it.
    void tap(const std::string& path) { tapAt(centre(path)); }
    void tapAt(eng::Vec2 p) {
        // Press and release each get a frame of their own; both within one frame would leave the
        // UI no press to see. The second frame after the release gives the menu time to respond.
        w.input().setPointer(0, p, true);
        w.step();
        w.input().setPointer(0, p, false);
        w.step(2);
    }
    std::string text(const std::string& path) { return at(path).getComponent<eng::Text>()->text; }
    std::string loc(const std::string& key) { return w.services().localisation.text(key); }
    // A new view of the same prefs at each call, so a value set through one is read through the
    // next.
    SavedKeys saved() { return SavedKeys(&w.services().prefs); }

    TestWorld w;
};

TEST(MainMenu, TheSettingsChangeTheLanguageTheDifficultyAndTheVolumeThenPlayStartsTheSewer) {
    Menu m;
    m.open();
    EXPECT_TRUE(m.shown(kMain + "/NewGameButton"));
    EXPECT_FALSE(m.shown(kSettings));
    EXPECT_EQ(m.text(kMain + "/NewGameButton/Label"), "Play");

    m.tap(kMain + "/SettingsButton");
    // Asked without waiting: the three frames of the tap are already enough for the start screen
    // to count as not shown.
    EXPECT_FALSE(m.shown(kMain)) << "the start screen fades out at once";
    ASSERT_TRUE(m.appears(kSettings));
    EXPECT_EQ(m.text(kSettings + "/Description"), m.loc("Dificil0"));
    EXPECT_EQ(m.text(kSettings + "/Difficulty/Caption"), "Easy");

    m.tap(kSettings + "/Spanish");
    EXPECT_EQ(m.w.services().localisation.language(), "Spanish");
    EXPECT_EQ(m.text(kSettings + "/Title"), "Ajustes") << "every shown text follows at once";
    EXPECT_EQ(m.text(kSettings + "/Difficulty/Caption"), "Fácil") << "the lists too";
    // The difficulty is still 0, but loc() now looks the key up in Spanish, so the description
    // must have been rewritten.
    EXPECT_EQ(m.text(kSettings + "/Description"), m.loc("Dificil0"));

    // The difficulty drop-down: open it, tap its third option.
    m.tap(kSettings + "/Difficulty");
    auto* dify = m.at(kSettings + "/Difficulty").getComponent<eng::Dropdown>();
    // The list is read through listObject() next, so the test stops here if the drop-down did not
    // open.
    ASSERT_TRUE(dify->isExpanded());
    std::vector<eng::GameObject*> items;
    for (auto* item : dify->listObject()->getComponentsInChildren<eng::DropdownItem>()) items.push_back(&item->gameObject());
    ASSERT_EQ(items.size(), 4u);
    m.tapAt(eng::UiSystem::of(m.w.world()).frameOf(*items[2]).screen.center());
    EXPECT_EQ(dify->value, 2);
    EXPECT_EQ(m.saved().get(keys::Dificil), 2);
    EXPECT_EQ(m.text(kSettings + "/Description"), m.loc("Dificil2"));
    // rfind() from position 0 asks whether the text begins with the word. It ties the description
    // to the Spanish wording, which comparing it with loc() alone would not.
    EXPECT_EQ(m.loc("Dificil2").rfind("Difícil", 0), 0u);

    // The volume slider at a quarter: the mixer follows.
    const eng::UiRect vol = eng::UiSystem::of(m.w.world()).frameOf(m.at(kSettings + "/Volume")).screen;
    // A tap on the track sets the value by its place: a quarter of the way along gives about 0.25.
    // The tolerance leaves room for a track a little narrower than the widget.
    m.tapAt({vol.min.x + vol.width() * 0.25f, vol.center().y});
    EXPECT_NEAR(m.w.services().audio.masterVolume(), 0.25f, 0.02f);
    EXPECT_NEAR(m.saved().get(keys::volume), 0.25f, 0.02f);

    m.tap(kSettings + "/Back");
    ASSERT_TRUE(m.appears(kMain));
    EXPECT_EQ(m.text(kMain + "/NewGameButton/Label"), "Jugar") << "the hidden screen follows once shown";
    m.tap(kMain + "/NewGameButton");
    ASSERT_TRUE(m.reach("2StSewer"));
    EXPECT_EQ(m.saved().get(keys::MisionMake), 0);
    EXPECT_EQ(m.saved().get(keys::LevelCargado), 0);
    GameGestor* director = GameGestor::Instance;
    ASSERT_NE(director, nullptr);
    // The index picked in the drop-down arrives unchanged: saved as 2, read by the new map's
    // director as 2.
    EXPECT_EQ(director->facil, 2) << "the next map reads the difficulty";
}

TEST(MainMenu, TheLevelBoardOpensEntriesByProgressAndStartsTheSewer) {
    // levelDone is the saved progress; open is how many entries, counted from the first, are drawn
    // in green.
    struct Case {
        int levelDone;
        int open;
    };
    // One entry more than the levels done is open, so 3 gives 4, until 6 leaves it at 6; a value
    // of 7 opens none.
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{3, 4}, Case{4, 5}, Case{6, 6}, Case{7, 0}}) {
        Menu m;
        m.saved().set(keys::LevelDone, c.levelDone);
        m.open();
        m.tap(kMain + "/ContinueGameButton");
        ASSERT_TRUE(m.appears(kBoard));
        for (int i = 0; i < LoadMenu::kEntries; ++i) {
            const eng::Vec4 colour =
                m.at(kBoard + "/Entry" + std::to_string(i + 1) + "/Label").getComponent<eng::Text>()->color;
            // Checked both ways: the first open entries must be green and the rest must not be.
            EXPECT_EQ(colour == eng::Vec4(0, 1, 0, 1), i < c.open) << "LevelDone " << c.levelDone << " entry " << i + 1;
        }
    }
    // A new run without saved progress, so the first entry can be opened and the second is
    // refused.
    Menu m;
    m.open();
    m.tap(kMain + "/ContinueGameButton");
    ASSERT_TRUE(m.appears(kBoard));
    m.tap(kBoard + "/Entry2");
    EXPECT_FALSE(m.shown(kBoard + "/WindInfo")) << "the base needs the sewer done";
    EXPECT_EQ(m.text(kBoard + "/Refusal"), m.loc("reqStMision1"));
    m.tap(kBoard + "/Entry1");
    ASSERT_TRUE(m.shown(kBoard + "/WindInfo"));
    EXPECT_EQ(m.text(kBoard + "/WindInfo/Description"), m.loc("mLv1"));
    // Opening an allowed entry also clears the refusal left by the tap before it.
    EXPECT_EQ(m.text(kBoard + "/Refusal"), "");
    m.tap(kBoard + "/WindInfo/Accept");
    EXPECT_TRUE(m.w.logged().contains("Cargando Sewer"));
    ASSERT_TRUE(m.reach("2StSewer"));
}

TEST(MainMenu, AcceptingSavesThePresetProgressOfTheEntry) {
    // An empty scene marks a mission that is refused; cargado and peste are what LevelCargado and
    // kernPeste must hold afterwards.
    struct Case {
        int levelDone, mission;
        std::string scene;
        int cargado;  // -1: left as it was
        bool peste;
    };
    // Mission 3 appears twice: with three levels done it starts the base, with two it is refused.
    // Mission 4 starts its scene but leaves LevelCargado alone.
    for (const Case& c : {Case{3, 3, "3StBase", 3, true}, Case{0, 1, "3StBase", 1, false},
                          Case{2, 3, "", -1, false}, Case{4, 4, "6STWeapon", -1, false}}) {
        Menu m;
        m.saved().set(keys::LevelDone, c.levelDone);
        // Set to 1 so that the 0 expected in every case, the refused one included, has to be
        // written by AceptaMision().
        m.saved().set(keys::MisionMake, 1);
        // A marker that no accepted mission saves, so an untouched value can be told from a
        // written one.
        m.saved().set(keys::LevelCargado, -1);
        m.open();
        auto* board = m.at("MainMenu").getComponent<LoadMenu>();
        // The mission is chosen directly instead of by tapping its entry, which lets the refused
        // case reach AceptaMision() as well.
        board->laMision = c.mission;
        board->AceptaMision();
        EXPECT_EQ(m.saved().get(keys::MisionMake), 0);
        EXPECT_EQ(m.saved().get(keys::LevelCargado), c.cargado) << "mission " << c.mission;
        EXPECT_EQ(GesSwitchLV::Instance->kernPeste, c.peste) << "mission " << c.mission;
        if (c.scene.empty()) {
            EXPECT_FALSE(GesSwitchLV::Instance->cambiandoMapa());
            EXPECT_EQ(m.text(kBoard + "/Refusal"), m.loc("avisoNo"));
        } else {
            EXPECT_TRUE(m.reach(c.scene)) << "mission " << c.mission;
        }
    }
}

TEST(MainMenu, TheSettingsScreenKeepsThePlayersSensitivity) {
    // 7 is kept, while 0 and 4.9 are too low and become 10. The slider must show the corrected
    // value and the save must hold it too.
    for (const auto& [stored, shown] : {std::pair{7.0f, 7.0f}, std::pair{0.0f, 10.0f}, std::pair{4.9f, 10.0f}}) {
        Menu m;
        m.saved().set(keys::looksensitivity, stored);
        m.open();
        EXPECT_FLOAT_EQ(m.at(kSettings + "/Sensitivity").getComponent<eng::Slider>()->value, shown);
        EXPECT_FLOAT_EQ(m.saved().get(keys::looksensitivity), shown);
    }
}

// Every text of the screen inside its widget, and no two widgets of the
// screen overlapping, as the layout places them.
void checkLayout(Menu& m, const std::string& screen) {
    eng::UiSystem& ui = eng::UiSystem::of(m.w.world());
    auto font = eng::Font::standard();
    ASSERT_TRUE(font);
    eng::GameObject& root = m.at(screen);
    for (eng::Text* t : root.getComponentsInChildren<eng::Text>()) {
        if (t->text.empty()) continue;
        const eng::UiFrame f = ui.frameOf(t->gameObject());
        ASSERT_TRUE(f.valid);
        // Compared with the local rect, which is in layout units like the font size; the screen
        // rect further down is in pixels and would change with the screen's shape.
        const eng::Vec2 size = font->measure(t->plainText(), static_cast<float>(t->fontSize));
        EXPECT_LE(size.x, f.local.width() + 0.5f) << t->gameObject().name() << " '" << t->text << "' in " << screen;
        EXPECT_LE(size.y, f.local.height() + 0.5f) << t->gameObject().name() << " '" << t->text << "'";
        // The text's rect lies inside the screen.
        const eng::UiRect s = f.screen;
        const eng::Vec2 screenSize = m.w.input().screenSize();
        EXPECT_TRUE(s.min.x >= -0.5f && s.min.y >= -0.5f && s.max.x <= screenSize.x + 0.5f &&
                    s.max.y <= screenSize.y + 0.5f)
            << t->gameObject().name() << " leaves the screen";
    }
    // The widgets: the selectables and the free-standing texts (labels).
    std::vector<eng::GameObject*> widgets;
    // Direct children only: a button's label lies inside its button and would otherwise count as
    // an overlap.
    for (const eng::Transform* t : root.transform().children()) {
        eng::GameObject* child = &t->gameObject();
        if (!child->activeSelf()) continue;
        if (child->getComponent<eng::Selectable>() || child->getComponent<eng::Text>() ||
            child->getComponent<eng::Image>())
            widgets.push_back(child);
    }
    // j starts after i, so each pair is compared once and no widget with itself.
    for (std::size_t i = 0; i < widgets.size(); ++i)
        for (std::size_t j = i + 1; j < widgets.size(); ++j) {
            const eng::UiRect a = ui.frameOf(*widgets[i]).screen, b = ui.frameOf(*widgets[j]).screen;
            // Two rects overlap when they share more than half a pixel on both axes. Neighbours
            // that merely touch pass: if one ends at x = 100 and the other begins there, 100 <
            // 99.5 is false.
            const bool overlap = a.min.x < b.max.x - 0.5f && b.min.x < a.max.x - 0.5f && a.min.y < b.max.y - 0.5f &&
                                 b.min.y < a.max.y - 0.5f;
            EXPECT_FALSE(overlap) << widgets[i]->name() << " and " << widgets[j]->name() << " in " << screen;
        }
}

TEST(MainMenu, EveryTextFitsAndNoWidgetsOverlapInBothLanguagesAndShapes) {
    for (const eng::Vec2 screen : {eng::Vec2{1280, 720}, eng::Vec2{720, 1280}})
        for (const char* language : {"English", "Spanish"}) {
            SCOPED_TRACE(std::string(language) + " at " + std::to_string(int(screen.x)) + "x" +
                         std::to_string(int(screen.y)));
            Menu m(screen);
            // Set before the menu opens, so its screens come up in this language instead of
            // switching while shown.
            m.w.services().localisation.setLanguage(language);
            m.open();
            checkLayout(m, kMain);
            m.tap(kMain + "/SettingsButton");
            // The next screen is measured once its fade is over, when its groups are fully opaque
            // and take touches.
            ASSERT_TRUE(m.appears(kSettings));
            checkLayout(m, kSettings);
            m.tap(kSettings + "/Back");
            ASSERT_TRUE(m.appears(kMain));
            m.tap(kMain + "/ContinueGameButton");
            ASSERT_TRUE(m.appears(kBoard));
            checkLayout(m, kBoard);
            m.tap(kBoardScreen + "/ArrowLeft");
            ASSERT_TRUE(m.appears(kGallery));
            checkLayout(m, kGallery);
        }
}

TEST(Localisation, TheChosenLanguageIsKeptAndAFirstStartFollowsTheSystem) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "corvalt_language_test";
    struct Case {
        std::string kept, locale, expect;
    };
    // With nothing kept, the locale decides: "es_ES.UTF-8" gives Spanish, and French, which is not
    // among the languages, falls back to English. A kept language wins over the locale, but an
    // unknown one such as "Klingon" is passed over and the locale decides again.
    for (const Case& c : {Case{"", "es_ES.UTF-8", "Spanish"}, Case{"", "en_GB.UTF-8", "English"},
                          Case{"", "fr_FR.UTF-8", "English"}, Case{"Spanish", "en_US", "Spanish"},
                          Case{"Klingon", "es", "Spanish"}}) {
        // Each case ends by writing "Spanish" into this folder. Without clearing it, the next case
        // would find that choice and the French one would no longer come out English.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // No file at all stands for a first start. The temporary stream closes at the end of the
        // statement, so the text is on disk before keepLanguageIn() looks for it.
        if (!c.kept.empty()) std::ofstream(dir / "language") << c.kept << "\n";
        TestWorld w;
        eng::Localisation& loc = w.services().localisation;
        loc.keepLanguageIn(dir / "language", c.locale);
        EXPECT_EQ(loc.language(), c.expect) << c.kept << " / " << c.locale;
        ASSERT_TRUE(loc.setLanguage("Spanish"));
        std::string line;
        // Read back straight after setLanguage(), so the choice has to be stored by that call and
        // not on shutdown.
        std::getline(std::ifstream(dir / "language") >> std::ws, line);
        EXPECT_EQ(line, "Spanish");
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace corvalt::test

namespace corvalt::test {
namespace {

// One device at a time through the settings: a key (or a pad button) goes
// down for a frame and up again.
struct Device {
    // Borrowed, so the Menu has to outlive the Device.
    Menu& m;
    bool pad;
    // Takes both names of one action and sends the one that fits the device, so the same steps
    // serve keyboard and pad. The press lasts one frame; the two after the release let the
    // selection settle before it is read.
    void push(eng::Key key, eng::GamepadButton button) {
        if (pad) m.w.input().setGamepadButton(button, true);
        else m.w.input().setKey(key, true);
        m.w.step();
        if (pad) m.w.input().setGamepadButton(button, false);
        else m.w.input().setKey(key, false);
        m.w.step(2);
    }
    void up() { push(eng::Key::Up, eng::GamepadButton::DpadUp); }
    void down() { push(eng::Key::Down, eng::GamepadButton::DpadDown); }
    void left() { push(eng::Key::Left, eng::GamepadButton::DpadLeft); }
    void right() { push(eng::Key::Right, eng::GamepadButton::DpadRight); }
    void submit() { push(eng::Key::Enter, eng::GamepadButton::A); }
    // An empty name means that nothing is selected, so a comparison fails with a readable message.
    std::string selected() {
        eng::GameObject* s = eng::EventSystem::current(m.w.world())->currentSelected();
        return s ? s->name() : "";
    }
};

TEST(MainMenu, TheSettingsWorkWithTheKeyboardAloneAndWithThePadAlone) {
    for (const bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "gamepad" : "keyboard");
        Menu m;
        m.open();
        Device d{m, pad};
        EXPECT_EQ(d.selected(), "NewGameButton") << "the menu opens with Play lit";
        d.up();
        EXPECT_EQ(d.selected(), "DailyButton");
        d.down();
        d.down();
        d.down();
        EXPECT_EQ(d.selected(), "SettingsButton");
        d.submit();
        ASSERT_TRUE(m.appears(kSettings));
        d.down();
        EXPECT_EQ(d.selected(), "English") << "a move from the start screen that has gone starts afresh";
        d.right();
        EXPECT_EQ(d.selected(), "Spanish");
        d.submit();
        EXPECT_EQ(m.w.services().localisation.language(), "Spanish");
        d.down();
        EXPECT_EQ(d.selected(), "Difficulty");
        d.submit();
        auto* dify = m.at(kSettings + "/Difficulty").getComponent<eng::Dropdown>();
        EXPECT_TRUE(dify->isExpanded());
        // The open list starts on the current value 0, so two moves down reach option 2, which
        // submit then picks.
        d.down();
        d.down();
        d.submit();
        EXPECT_FALSE(dify->isExpanded());
        EXPECT_EQ(m.saved().get(keys::Dificil), 2);
        EXPECT_EQ(m.text(kSettings + "/Description"), m.loc("Dificil2"));
        // Closing the list returns the selection to the drop-down, so the first move down lands on
        // Quality.
        for (const char* next : {"Quality", "ExtraLight", "Sensitivity", "Volume"}) {
            d.down();
            EXPECT_EQ(d.selected(), next);
        }
        // On a slider, left changes the value instead of moving the selection: one step of 0.1
        // takes the full volume to 0.9.
        d.left();
        EXPECT_NEAR(m.saved().get(keys::volume), 0.9f, 1e-4f) << "left steps the slider";
        EXPECT_NEAR(m.w.services().audio.masterVolume(), 0.9f, 1e-4f);
        // From Volume, two moves up pass Sensitivity and reach ExtraLight.
        d.up();
        d.up();
        EXPECT_EQ(d.selected(), "ExtraLight");
        d.submit();
        EXPECT_EQ(m.saved().get(keys::fxluces), 1);
        d.right();
        d.down();
        d.down();
        d.down();
        EXPECT_EQ(d.selected(), "Back");
        d.submit();
        EXPECT_TRUE(m.appears(kMain));
        EXPECT_EQ(m.text(kMain + "/SettingsButton/Label"), "Ajustes");
    }
}

// Open, the daily reward is a window of its own: the start screen around it
// takes no finger and no key until it is closed.
TEST(MainMenu, TheOpenDailyRewardKeepsTheStartScreenOutOfReach) {
    Menu m;
    m.open();
    // The points are taken before the reward opens, so the taps below land exactly where the start
    // screen's buttons are.
    const eng::Vec2 play = m.centre(kMain + "/NewGameButton");
    const eng::Vec2 settings = m.centre(kMain + "/SettingsButton");
    // Below the reward's panel, which covers the middle of the screen.
    const eng::Vec2 quit = m.centre(kMain + "/QuitGameButton");
    m.tap(kMain + "/DailyButton");
    const std::string reward = kCanvas + "/DailyReward";
    ASSERT_TRUE(m.appears(reward));
    for (const eng::Vec2 p : {play, settings, quit}) {
        m.tapAt(p);
        // Half a second of frames, so that a tap that got through would have time to start its
        // fade or scene change before the checks.
        m.w.step(30);
        EXPECT_EQ(m.w->activeScene().name(), "1Menu");
        EXPECT_FALSE(m.w->app().quitRequested) << "the quit button under the window";
        EXPECT_TRUE(m.shown(reward)) << "a tap outside its panel leaves it open";
        EXPECT_FALSE(m.shown(kSettings));
    }
    m.tap(reward + "/Panel/Cerrar");
    // shown() turns false as soon as the fade begins, so the alpha is awaited as well; a tap
    // during the fade could still meet the window.
    ASSERT_TRUE(m.until([&] { return !m.shown(reward) && m.at(reward).getComponent<eng::CanvasGroup>()->alpha < 0.01f; }, 2));
    m.tapAt(settings);
    EXPECT_TRUE(m.appears(kSettings)) << "closed, it no longer stands in the way";
}

TEST(MainMenu, TheDailyRewardOpensAndClosesWithTheKeyboardAlone) {
    for (const bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "gamepad" : "keyboard");
        Menu m;
        m.open();
        Device d{m, pad};
        d.up();
        ASSERT_EQ(d.selected(), "DailyButton");
        d.submit();
        const std::string reward = kCanvas + "/DailyReward";
        ASSERT_TRUE(m.appears(reward));
        // Onto the screen and up to its close button.
        std::vector<std::string> path;
        // One move right enters the window, then moves up look for the close button, six moves at
        // most. The names passed on the way are kept for the failure message.
        for (int i = 0; i < 6 && d.selected() != "Cerrar"; ++i) {
            i < 1 ? d.right() : d.up();
            path.push_back(d.selected());
        }
        ASSERT_EQ(d.selected(), "Cerrar") << testing::PrintToString(path);
        d.submit();
        // As with the finger, closing counts once the window has faded out, not merely begun to.
        EXPECT_TRUE(m.until([&] { return !m.shown(reward) && m.at(reward).getComponent<eng::CanvasGroup>()->alpha < 0.01f; }, 2));
    }
}

}  // namespace
}  // namespace corvalt::test
