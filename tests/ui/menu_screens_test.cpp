// The main menu's settings acting on the program (the picture's switches,
// the volume) and read back at the next start; the backdrop camera's
// stations; the collection; the hunter's outfit; the rating prompt of the
// base. Each on the project's own scenes or a small scene built in code.

#include <gtest/gtest.h>

#include <functional>

#include "app/scene_start.h"
#include "engine/render/components.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/widgets.h"
#include "game/game_gestor.h"
#include "game/ges_switch_lv.h"
#include "game/saved_keys.h"
#include "test_world.h"
#include "ui/ajustes_menu.h"
#include "ui/info_coleccion.h"
#include "ui/mov_cam_back_menu.h"
#include "ui/rate_code.h"
#include "ui/ui_effects.h"

namespace corvalt::test {
namespace {

// Full path from the scene root. It keeps the leading "MainMenu/" because at() cuts exactly that
// prefix off before it searches.
const std::string kSettings = "MainMenu/MenuCanvas/Settings";

// A world of its own for the main menu. Construction loads nothing, so a test can write saved keys
// first and then call open(), which is when the scene reads them.
struct MenuScene {
    MenuScene() { w.input().setScreenSize({1280, 720}); }
    void open() {
        app::startScene(w.world(), "1Menu");
        // The checks after open() look at a scene that has already run three frames, not one that
        // has just been loaded.
        w.step(3);
    }
    // Goes through the static Instance and not through w, unlike the lookups below, so call it
    // after open().
    AjustesMenu& settings() { return *AjustesMenu::Instance; }
    // Takes a full path that begins with "MainMenu/". A missing root and a missing child end in
    // the same exception naming the path, so a renamed object in the scene fails with a readable
    // message instead of a null access.
    eng::GameObject& at(const std::string& path) {
        eng::GameObject* root = w->find("MainMenu");
        // Nine characters are "MainMenu" plus its slash: "MainMenu/MenuCanvas/Settings" becomes
        // "MenuCanvas/Settings", looked up below the root.
        eng::GameObject* o = root ? root->child(path.substr(9)) : nullptr;
        if (!o) throw std::runtime_error("no " + path);
        return *o;
    }
    eng::Dropdown& dropdown(const std::string& name) { return *at(kSettings + "/" + name).getComponent<eng::Dropdown>(); }
    // A thin wrapper over this world's preferences. Each call builds a new one, yet all of them
    // read and write the same store.
    SavedKeys saved() { return SavedKeys(&w.services().prefs); }
    TestWorld w;
};

TEST(Settings, EachSwitchIsSavedAndReachesTheProgramAtOnce) {
    // One row ties a change made through the menu to two results: the number stored under key, and
    // the number that applied reads from the program's settings. The two can differ, since a list
    // stores its index and the program gets the value behind it.
    struct Case {
        const char* name;
        std::function<void(AjustesMenu&)> change;
        SavedKey<int> key;
        int saved;
        std::function<int(const eng::AppSettings&)> applied;
        int expected;
    };
    // For antialiasing the stored index is not the sample count: index 1 gives 4 samples and index
    // 2 gives 8. Index 3 is stored as it is but leaves the count at 0; that row calls the handler
    // directly instead of moving the list.
    const Case cases[] = {
        {"quality high", [](AjustesMenu& a) { a.miQuality->setValue(2); }, keys::Calidad, 2,
         [](const eng::AppSettings& s) { return s.qualityLevel; }, 2},
        {"4 samples", [](AjustesMenu& a) { a.miAntialiasing->setValue(1); }, keys::antialiasing, 1,
         [](const eng::AppSettings& s) { return s.antiAliasing; }, 4},
        {"8 samples", [](AjustesMenu& a) { a.miAntialiasing->setValue(2); }, keys::antialiasing, 2,
         [](const eng::AppSettings& s) { return s.antiAliasing; }, 8},
        {"the fourth entry keeps the count", [](AjustesMenu& a) { a.OnAntialiasingChangedInDropDown(3); },
         keys::antialiasing, 3, [](const eng::AppSettings& s) { return s.antiAliasing; }, 0},
        {"no vertical sync", [](AjustesMenu& a) { a.miVsync->setValue(0); }, keys::vsync, 0,
         [](const eng::AppSettings& s) { return s.vSyncCount; }, 0},
        {"hard shadows", [](AjustesMenu& a) { a.miShadows->setValue(1); }, keys::shadows, 1,
         [](const eng::AppSettings& s) { return s.shadowQuality; }, 1},
        {"full screen", [](AjustesMenu& a) { a.miFullscreen->setIsOn(true); }, keys::fullscreen, 1,
         [](const eng::AppSettings& s) { return s.fullScreen ? 1 : 0; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row, so neither saved keys nor applied settings carry over from the
        // row before.
        MenuScene m;
        m.open();
        c.change(m.settings());
        EXPECT_EQ(m.saved().get(c.key), c.saved);
        EXPECT_EQ(c.applied(m.w->app()), c.expected);
    }
}

TEST(Settings, TheSavedSwitchesAndVolumeHoldFromTheNextStartAndTheScreenShowsThem) {
    MenuScene m;
    // Everything is written before open(), standing in for choices made in an earlier run. Written
    // later, the values would miss the start that this test is about.
    SavedKeys saved = m.saved();
    saved.set(keys::Calidad, 0);
    saved.set(keys::antialiasing, 2);
    saved.set(keys::vsync, 2);
    saved.set(keys::shadows, 0);
    saved.set(keys::fullscreen, 1);
    saved.set(keys::volume, 0.4f);
    m.open();
    const eng::AppSettings& app = m.w->app();
    EXPECT_EQ(app.qualityLevel, 0);
    // The saved 2 is the list index, translated to 8 samples at the start just as when the list is
    // changed by hand.
    EXPECT_EQ(app.antiAliasing, 8);
    EXPECT_EQ(app.vSyncCount, 2);
    EXPECT_EQ(app.shadowQuality, 0);
    EXPECT_TRUE(app.fullScreen);
    EXPECT_NEAR(m.w.services().audio.masterVolume(), 0.4f, 1e-5f) << "the mixer, before the slider is touched";
    // The lists show the stored index, so this reads 2 where the program's count above reads 8.
    EXPECT_EQ(m.dropdown("Antialiasing").value, 2);
    EXPECT_EQ(m.dropdown("Vsync").value, 2);
    EXPECT_EQ(m.dropdown("Shadows").value, 0);
    EXPECT_TRUE(m.at(kSettings + "/Fullscreen").getComponent<eng::Toggle>()->isOn);
    // Compared with the localised text of the option's key, so the check does not depend on the
    // wording or on the language in use.
    EXPECT_EQ(m.at(kSettings + "/Vsync/Caption").getComponent<eng::Text>()->text, m.w.services().localisation.text("optEverySecond"));

    // Nothing saved: the program keeps its own defaults, and the screen says so.
    MenuScene fresh;
    fresh.open();
    // The expected value comes from a default-built AppSettings, so changing the engine's default
    // quality does not break this check.
    EXPECT_EQ(fresh.w->app().qualityLevel, eng::AppSettings{}.qualityLevel);
    EXPECT_EQ(fresh.dropdown("Quality").value, eng::AppSettings{}.qualityLevel);
    // Opening the screen must not store the defaults it displays, or they would count as the
    // player's choice from then on.
    EXPECT_FALSE(fresh.saved().has(keys::antialiasing.name));
}

TEST(Settings, TheListsReadInTheCurrentLanguage) {
    MenuScene m;
    m.open();
    eng::Dropdown& quality = m.dropdown("Quality");
    // An assertion that stops the test, because the lines below index options[2].
    ASSERT_EQ(quality.options.size(), 3u);
    EXPECT_EQ(quality.options[2], "High");
    m.w.services().localisation.setLanguage("Spanish");
    // The lists get one frame to take up the new language before they are read again.
    m.w.step();
    EXPECT_EQ(quality.options[2], "Alta");
    // The caption is a separate text object from the options, so it has to be translated as well.
    EXPECT_EQ(m.at(kSettings + "/Difficulty/Caption").getComponent<eng::Text>()->text, "Fácil");
}

// ---- the backdrop camera --------------------------------------------------------------------

TEST(BackdropCamera, EachMoveTakesASecondEndsOnTheStationAndFadesItsScreenIn) {
    MenuScene m;
    m.open();
    eng::GameObject* cam = m.w->find("Main Camera");
    ASSERT_NE(cam, nullptr);
    auto& rig = *cam->getComponent<MovCamBackMenu>();
    // Copied by value before any move, so later comparisons are against fixed points.
    const eng::Vec3 board = m.w->find("Stations/Level")->transform().position();
    const eng::Vec3 gallery = m.w->find("Stations/SubLevel")->transform().position();
    UIEffects& boardScreen = *rig.menulv;

    // The busy flag and the two arrow buttons change inside the call, before a single frame has
    // run.
    rig.IrLevel();
    EXPECT_TRUE(rig.ocupado);
    EXPECT_TRUE(rig.btnLeft->activeSelf());
    EXPECT_FALSE(rig.btnright->activeSelf());
    m.w.stepSeconds(0.5);
    const float half = cam->transform().position().x;
    // Half of board.x is the midpoint for a start near x = 0. The 0.3 leaves room for the frame on
    // which the sample falls.
    EXPECT_NEAR(half, board.x * 0.5f, 0.3f) << "linear, halfway at half a second";
    rig.IrSubLevel();  // asked during the move: dropped whole
    // Had the second request been taken, the left button would be hidden by now, as it is after
    // the accepted IrSubLevel() further down.
    EXPECT_TRUE(rig.btnLeft->activeSelf());
    // 0.5 s and 0.6 s make 1.1 s in all, just past the one-second move. The screen's fade has then
    // had about a tenth of a second, which is why its alpha is checked to lie strictly between 0
    // and 1.
    m.w.stepSeconds(0.6);
    EXPECT_FALSE(rig.ocupado);
    EXPECT_EQ(cam->transform().position(), board) << "exactly on the station";
    EXPECT_GT(boardScreen.alpha(), 0.0f) << "the level screen fades in";
    EXPECT_LT(boardScreen.alpha(), 1.0f);

    rig.IrSubLevel();
    // Every move from here on gets 1.1 s, because a request made while the camera is still busy
    // would be dropped.
    m.w.stepSeconds(1.1);
    EXPECT_EQ(cam->transform().position(), gallery);
    EXPECT_FALSE(rig.btnLeft->activeSelf());
    EXPECT_TRUE(rig.btnright->activeSelf());
    // The way back goes through the level station first, and then to the start.
    rig.VolverSubLevel();
    m.w.stepSeconds(1.1);
    rig.IrInicio();
    m.w.stepSeconds(1.1);
    EXPECT_EQ(cam->transform().position(), rig.miPos);
    EXPECT_FALSE(rig.mostrandoLv);
    EXPECT_GT(rig.aMenu->alpha(), 0.0f) << "back at the start the start screen fades in";
}

// ---- the collection and the hunter's outfit ----------------------------------------------------

TEST(Collection, EntriesAreBrightOnceTheirKeyIsSavedAndTheFirstAlways) {
    MenuScene m;
    m.saved().set(keys::tornelo, 1);
    m.saved().set(keys::detonador, 2);  // not 1: still missing
    m.open();
    // The gallery is switched on by hand here; its entries take their colours from the saved keys
    // when it becomes active.
    eng::GameObject& gallery = m.at("MainMenu/MenuCanvas/LevelBoard/Gallery");
    gallery.setActive(true);
    const eng::Vec4 bright{1, 1, 1, 1}, dim{0.5f, 0.5f, 0.5f, 1};
    for (int i = 0; i < InfoColeccion::kEntries; ++i) {
        eng::GameObject* entry = gallery.child("Entry" + std::to_string(i));
        ASSERT_NE(entry, nullptr);
        // Entry 0 needs no key and entry 2 belongs to tornelo. The stored 2 for detonador does not
        // count, since an entry is owned at exactly 1.
        const bool owned = i == 0 || i == 2;
        EXPECT_EQ(entry->getComponent<eng::Image>()->color, owned ? bright : dim) << "entry " << i;
        EXPECT_EQ(entry->child("Picture")->getComponent<eng::Image>()->color, owned ? bright : dim) << "entry " << i;
    }
    // Unlocked while away: bright on the next visit.
    gallery.setActive(false);
    // Saved while the gallery is hidden. Switching it on again must read the keys anew, without
    // reloading the scene.
    m.saved().set(keys::GoldenEgg, 1);
    gallery.setActive(true);
    EXPECT_EQ(gallery.child("Entry1")->getComponent<eng::Image>()->color, bright);
    EXPECT_EQ(InfoColeccion::keyOf(7), "");
}

TEST(Collection, TheHunterWearsTheCardsSuitAndMaskWhenThatCardIsInUse) {
    for (const int card : {0, 1}) {
        MenuScene m;
        m.saved().set(keys::carta2enUSO, card);
        m.open();
        eng::GameObject* hunter = m.w->find("Backdrop/Hunter");
        ASSERT_NE(hunter, nullptr);
        const auto* skin = hunter->getComponent<GestorSkin>();
        // Compares two truths, so one line covers both cards: the suit must be traje1 for card 1
        // and must not be for card 0.
        EXPECT_EQ(skin->Traje->sharedMaterial() == skin->traje1, card == 1) << card;
        EXPECT_EQ(skin->mascara0->activeSelf(), card == 0);
        EXPECT_EQ(skin->mascara1->activeSelf(), card == 1);
    }
}

// ---- the rating prompt ----------------------------------------------------------------------

struct Base {
    // The base with its prompt, at a difficulty, rated or not.
    Base(int difficulty, bool rated) {
        // Difficulty and rating go in before the scene starts, because the prompt's state is
        // checked as it stands after loading. With rated false the key is left unset rather than
        // written as 0.
        SavedKeys saved(&w.services().prefs);
        saved.set(keys::Dificil, difficulty);
        if (rated) saved.set(keys::Rated, 1);
        app::startScene(w.world(), "3StBase");
        w.step(2);
    }
    RateCode& prompt() { return *w->find("RatePrompt")->getComponent<RateCode>(); }
    // The window counts as up while its object is active. It stays so until something hides it, so
    // a test must close it before it can detect the next showing.
    bool windowUp() { return prompt().wdForced->activeSelf(); }
    TestWorld w;
};

TEST(RatePrompt, AtDifficultyZeroItComesAt160SecondsAndEvery180UntilRated) {
    Base b(0, false);
    ASSERT_TRUE(b.prompt().canRateus);
    // 159 s and then 2 s put the first showing between two checks, one on either side of 160 s.
    b.w.stepSeconds(159);
    EXPECT_FALSE(b.windowUp());
    b.w.stepSeconds(2);
    ASSERT_TRUE(b.windowUp());
    b.prompt().wdForced->setActive(false);  // "Later"
    // The clock now stands at 161 + 179 = 340 s, which is 160 + 180. The repeat therefore counts
    // from the first showing, not from the moment the player closed the window; counted from there
    // it would come at 341 s.
    b.w.stepSeconds(179);
    EXPECT_TRUE(b.windowUp()) << "again 180 s later";
    b.prompt().AlsoRated();
    EXPECT_EQ(SavedKeys(&b.w.services().prefs).get(keys::Rated), 1);
    b.prompt().wdForced->setActive(false);
    // From 340 s this runs to 740 s, past the showings that would have been due at 520 s and 700
    // s.
    b.w.stepSeconds(400);
    EXPECT_FALSE(b.windowUp()) << "never again once rated";
}

TEST(RatePrompt, NotAtHigherDifficultyNotOnceRatedAndOneScheduleAcrossLoads) {
    {
        Base b(2, false);
        // The flag is on even at difficulty 2, so it is not what holds the window back: difficulty
        // is weighed separately. 400 s would cover the showings at 160 s and 340 s.
        EXPECT_TRUE(b.prompt().canRateus);
        b.w.stepSeconds(400);
        EXPECT_FALSE(b.windowUp());
    }
    {
        Base b(0, true);
        EXPECT_FALSE(b.prompt().canRateus) << "a player who rated in an earlier run";
        b.w.stepSeconds(200);
        EXPECT_FALSE(b.windowUp());
    }
    // Loaded again and again, the prompt keeps one schedule; in another
    // scene it keeps none.
    Base b(0, false);
    RateCode& prompt = b.prompt();
    // Two further load notices for the same scene, on top of the real load. The first showing must
    // still come by 161 s.
    prompt.sceneLoaded("3StBase");
    prompt.sceneLoaded("3StBase");
    b.w.stepSeconds(161);
    ASSERT_TRUE(b.windowUp());
    // Taken beforehand so that the check can ask for exactly one more opened page. It also makes
    // back() below valid, as the list cannot be empty.
    const std::size_t before = b.w.services().browser.opened().size();
    prompt.Rateanos();
    ASSERT_EQ(b.w.services().browser.opened().size(), before + 1) << "a listed address";
    EXPECT_EQ(b.w.services().browser.opened().back(), RateCode::kRateUrl);
    // Closed first, so that a window found up at the end could only be a new showing.
    prompt.wdForced->setActive(false);
    // Only the notice is sent; the base itself stays loaded. The prompt goes by the scene name it
    // is given, and 400 s covers more than two intervals.
    prompt.sceneLoaded("2StSewer");
    EXPECT_FALSE(prompt.canRateus);
    b.w.stepSeconds(400);
    EXPECT_FALSE(b.windowUp());
}

}  // namespace
}  // namespace corvalt::test
