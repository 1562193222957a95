// Scene changes behind the loading screen, the guard against a second change
// under way, scenes without an arrival, and the three loaders.

#include <gtest/gtest.h>

#include "game/scene_loaders.h"
#include "level_flow_scene.h"

namespace corvalt::test {
namespace {

// Steps frames until `pred` holds; the seconds it took (or -1 after `limit`).
template <class P>
double secondsUntil(TestWorld& w, P pred, double limit = 30) {
    // The predicate is checked before each step, so a condition that already holds gives 0. Since
    // -1 is no possible time, callers assert that the result is at least 0 before they use it.
    for (double t = 0; t < limit; t += kFrame) {
        if (pred()) return t;
        w.step();
    }
    return -1;
}

// Follows one change from call to clear screen: the load comes about 1 s after the call, the
// cinematic 4 s after the load, and the canvas goes 4 s after that. Moving any of these delays
// means moving the steps below with them.
TEST(LoadingScreen, IsOnFromTheChangeUntilFourSecondsAfterTheArrivalCinematic) {
    LevelFlow f;
    f.w.stepSeconds(2);
    ASSERT_FALSE(f.canvasOn()) << "the loading scene's own screen has gone";
    int loads = 0;
    // Registered after the first two seconds, so the loading scene's own load is not in the count.
    f.w->onSceneLoaded([&](const std::string&) { ++loads; });

    f.sw().LanzaMapa("2StSewer");
    EXPECT_TRUE(f.logHas("Mete fade"));
    EXPECT_TRUE(f.canvasOn());
    EXPECT_TRUE(f.sw().cambiandoMapa());
    // Half a second lies between the call and the load, so the fade can be seen part way with no
    // load done yet.
    f.w.stepSeconds(0.5);
    EXPECT_GT(f.sw().mFade->alpha(), 0.3f) << "fading to black";
    EXPECT_EQ(loads, 0) << "the load starts a second after the call";

    const double toLoad = secondsUntil(f.w, [&] { return loads == 1; });
    ASSERT_GE(toLoad, 0);
    // The flag covers the wait and the load, not the arrival: it is already down here while the
    // canvas stays on for several more seconds.
    EXPECT_FALSE(f.sw().cambiandoMapa());
    const double toCinematic = secondsUntil(f.w, [&] { return f.sw().cinematicaPedida() == 1; });
    ASSERT_GE(toCinematic, 0);
    // The tolerance is there because the time is counted in whole frames from the frame that saw
    // the load.
    EXPECT_NEAR(toCinematic, 4.0, 0.05);
    EXPECT_TRUE(f.canvasOn());
    // 3.9 s and then 0.2 s more bracket the canvas-off at 4 s after the cinematic: still on just
    // before, gone just after.
    f.w.stepSeconds(3.9);
    EXPECT_TRUE(f.canvasOn());
    EXPECT_LT(f.sw().mFade->alpha(), 0.01f) << "the screen has faded clear over 2 s";
    f.w.stepSeconds(0.2);
    EXPECT_FALSE(f.canvasOn());
}

// The first call wins and later ones are refused with a log line, not queued. One is refused in
// the same frame, the other just before the load starts.
TEST(LoadingScreen, ASecondChangeUnderWayStartsNoSecondLoad) {
    LevelFlow f;
    std::vector<std::string> loaded;
    f.w->onSceneLoaded([&](const std::string& name) { loaded.push_back(name); });

    f.sw().LanzaMapa("4StFood");
    f.sw().LanzaMapa("5StEnergy");  // a double tap
    EXPECT_TRUE(f.logHas("'5StEnergy' is not loaded"));
    // 0.9 s is just short of the one second wait, so the third call still falls inside the first
    // change.
    f.w.stepSeconds(0.9);
    f.sw().LanzaMapa("3StBase");  // another caller while the first waits to load
    EXPECT_TRUE(f.logHas("'3StBase' is not loaded"));
    // Long enough for the first load and for a second one a second later, had a refused call been
    // kept for afterwards.
    f.w.stepSeconds(3);
    EXPECT_EQ(loaded, (std::vector<std::string>{"4StFood"}));
    EXPECT_EQ(f.sw().mapaCarga, 4);

    // Once the arrival has been handled a change goes through again.
    f.sw().LanzaMapa("3StBase");
    f.w.stepSeconds(2);
    EXPECT_EQ(loaded, (std::vector<std::string>{"4StFood", "3StBase"}));
}

// A change asked while the arrival is still clearing its screen: the new
// black is not fought by the old fade, nor taken away by the old canvas-off.
TEST(LoadingScreen, AChangeWhileTheArrivalClearsTheScreenFadesToBlack) {
    // This load goes straight through the world, not through LanzaMapa, so time zero is the load
    // itself and the arrival's times count from there.
    LevelFlow f;
    f.w.load("2StSewer");
    f.w.stepSeconds(4.5);  // the cinematic is asked at 4 s; the screen clears until 6 s
    ASSERT_EQ(f.sw().cinematicaPedida(), 1);
    f.sw().LanzaMapa("4StFood");
    // The check falls at 4.5 + 1.4 = 5.9 s. An old fade still running would end at 6 s and have
    // the screen almost clear by now, so a high alpha shows that it was stopped.
    f.w.stepSeconds(1.4);
    EXPECT_GT(f.sw().mFade->alpha(), 0.95f) << "black, not cleared by the old fade";
}

TEST(LoadingScreen, AChangeBeforeTheArrivalEndsKeepsTheCanvasOn) {
    LevelFlow f;
    f.w.load("2StSewer");
    // The change is asked at 7.5 s and checked at 8.3 s, after the old canvas-off was due at 8 s
    // and before the new load at 8.5 s.
    f.w.stepSeconds(7.5);  // the arrival takes the canvas off at 8 s
    f.sw().LanzaMapa("4StFood");
    f.w.stepSeconds(0.8);
    // Without this the last check could pass for the wrong reason: a new scene already loaded
    // would bring its own arrival, which holds the canvas on as well.
    ASSERT_EQ(f.w->activeScene().name(), "2StSewer") << "still waiting to load";
    EXPECT_TRUE(f.canvasOn());
}

TEST(LoadingScreen, ALoadThatReplacesTheChangeEndsIt) {
    LevelFlow f;
    f.sw().LanzaMapa("4StFood");
    // The replacement must come while the first load is in progress. Earlier, the switcher would
    // still be in its one second wait, which is another case.
    ASSERT_GE(secondsUntil(f.w, [&] { return f.w->isLoading(); }), 0);
    f.w.make("Button").addComponent<LoadEscene>().CargaOtra("Extra");  // the last word wins
    f.w.step(2);
    EXPECT_EQ(f.w->activeScene().name(), "Extra");
    EXPECT_FALSE(f.sw().cambiandoMapa());
    EXPECT_FALSE(f.sw().isSequenceRunning("CambiaEscena")) << "no wait left for a load that will never end";
}

// The load comes at 1 s and the clearing takes 2 s, so at 3.6 s the screen must be gone without
// any cinematic. A requested cinematic of -1 means none was asked for.
TEST(LoadingScreen, ASceneWithoutArrivalDoesNotKeepTheScreenOn) {
    LevelFlow f;
    f.sw().LanzaMapa("Extra");
    f.w.stepSeconds(1.5);
    ASSERT_EQ(f.w->activeScene().name(), "Extra");
    EXPECT_TRUE(f.logHas("no arrival for scene 'Extra'"));
    f.w.stepSeconds(2.1);
    EXPECT_FALSE(f.canvasOn());
    EXPECT_EQ(f.sw().cinematicaPedida(), -1);
    EXPECT_FALSE(f.sw().cambiandoMapa());
}

// After a failed load the switcher must drop its flag and clear the screen as after a good one, or
// every later LanzaMapa would be refused as a second change.
TEST(LoadingScreen, AFailedLoadTakesTheScreenOffAndAllowsTheNextChange) {
    LevelFlow f;
    f.sw().LanzaMapa("NoSuchScene");
    f.w.stepSeconds(1.5);
    EXPECT_TRUE(f.logHas("'NoSuchScene' was not loaded"));
    EXPECT_EQ(f.w->activeScene().name(), "0Carga");
    EXPECT_FALSE(f.sw().cambiandoMapa());
    f.w.stepSeconds(2.1);
    EXPECT_FALSE(f.canvasOn());
    f.sw().LanzaMapa("2StSewer");
    f.w.stepSeconds(1.5);
    EXPECT_EQ(f.w->activeScene().name(), "2StSewer");
}

TEST(LoadingScreen, TheMenuTakesTheScreenOffOnceItHasFaded) {
    LevelFlow f;
    f.sw().LanzaMapa("1Menu");
    // The load came at 1 s, so the 2 s clearing is only about 0.2 s old here. The menu has no 4 s
    // wait for a cinematic before its screen goes.
    f.w.stepSeconds(1.2);
    ASSERT_EQ(f.w->activeScene().name(), "1Menu");
    EXPECT_TRUE(f.canvasOn()) << "still fading clear";
    f.w.stepSeconds(2.1);
    EXPECT_FALSE(f.canvasOn());
    EXPECT_LT(f.sw().mFade->alpha(), 0.01f);
}

TEST(LoadScene, LoadsItsSceneTenSecondsAfterItsCreation) {
    LevelFlow f;
    // The builder runs when the scene loads. escenaName is set after addComponent returns, so
    // LoadScene has to read it later than its creation.
    f.w->addSceneBuilder("Timed", [](eng::World& world, eng::Scene&) {
        world.createObject("Timer").addComponent<LoadScene>().escenaName = "Extra";
    });
    f.w.load("Timed");
    // 9.9 s and then 0.2 s more bracket the load at 10 s.
    f.w.stepSeconds(9.9);
    EXPECT_EQ(f.w->activeScene().name(), "Timed");
    f.w.stepSeconds(0.2);
    EXPECT_EQ(f.w->activeScene().name(), "Extra");
}

TEST(LoadScene, WithoutASceneNameLoadsNothingAndSaysSo) {
    LevelFlow f;
    f.w->addSceneBuilder("Timed", [](eng::World& world, eng::Scene&) {
        world.createObject("Timer").addComponent<LoadScene>();
    });
    f.w.load("Timed");
    // Runs past the tenth second, when the load would have come. The log line names the object, so
    // the component at fault can be found in its scene.
    f.w.stepSeconds(10.5);
    EXPECT_EQ(f.w->activeScene().name(), "Timed");
    EXPECT_TRUE(f.logHas("'Timer' has no escenaName"));
}

TEST(LoadEscene, CargaOtraLoadsTheNamedScene) {
    LevelFlow f;
    auto& loader = f.w.make("Button").addComponent<LoadEscene>();
    loader.CargaOtra("Extra");
    EXPECT_TRUE(f.w.logged().contains("input"));
    // CargaOtra asks for the load, and a single step is enough for it to be done: no fade and no
    // second of waiting as with LanzaMapa.
    f.w.step();
    EXPECT_EQ(f.w->activeScene().name(), "Extra");
}

TEST(LoadingGPRD, StoresTheConsentStepAndGoesToTheMenuBehindTheLoadingScreen) {
    LevelFlow f;
    f.w->addSceneBuilder("Consent", [](eng::World& world, eng::Scene&) {
        eng::GameObject& o = world.createObject("Consent");
        o.addComponent<LoadingGPRD>().ventanaGPRD = &world.createObject("ConsentWindow", &o);
    });
    f.w.load("Consent");
    // Checked before any further step, so the consent step is stored during the load itself and
    // not when the menu arrives.
    EXPECT_EQ(f.w.services().prefs.getInt("showGPRD"), 1);
    EXPECT_EQ(f.w->find("ConsentWindow"), nullptr) << "the consent window is hidden";
    EXPECT_TRUE(f.canvasOn()) << "the travel runs through the level switcher";
    f.w.stepSeconds(1.5);
    EXPECT_EQ(f.w->activeScene().name(), "1Menu");
}

TEST(LoadingGPRD, WithoutASwitcherGoesToTheMenuDirectly) {
    // A plain TestWorld has no switcher, unlike LevelFlow, so the menu has to be registered here
    // for the direct load to find it.
    TestWorld w;
    w->addSceneBuilder("1Menu", [](eng::World& world, eng::Scene&) { world.createObject("MenuRoot"); });
    w->addSceneBuilder("Consent", [](eng::World& world, eng::Scene&) {
        world.createObject("Consent").addComponent<LoadingGPRD>();
    });
    w.load("Consent");
    // One step is enough here, against the second of waiting when the switcher does the travel.
    w.step();
    EXPECT_EQ(w->activeScene().name(), "1Menu");
    EXPECT_EQ(w.services().prefs.getInt("showGPRD"), 1);
}

}  // namespace
}  // namespace corvalt::test
