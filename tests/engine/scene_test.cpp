// Scene loading: the loaded notification, persistence, failures.

#include <gtest/gtest.h>

#include "engine/scene/basic_components.h"
#include "recorder.h"
#include "test_world.h"

using corvalt::test::fixturesRoot;
using corvalt::test::Journal;
using corvalt::test::Recorder;
using corvalt::test::TestWorld;

namespace {

// The builder, the loaded hook and the recorders' own hooks all write into one journal, so a
// single comparison shows their order.
TEST(Scene, LoadedNotificationComesAfterCreationAndBeforeStarts) {
    // Declared before the world so that it is destroyed after it: each recorder keeps a plain
    // pointer to the journal and may still write through it during teardown.
    Journal j;
    TestWorld w;
    // A recorder copies this pointer when it is constructed, so it has to be set before the
    // builder runs.
    Recorder::into = &j;
    w->addSceneBuilder("Built", [&](eng::World& world, eng::Scene&) {
        world.createObject("A").addComponent<Recorder>();
        world.createObject("B").addComponent<Recorder>();
        // Pushed after both addComponent calls, yet expected first in the journal: awake and
        // enable are held back until the builder has returned.
        j.push_back("built");
    });
    w->onSceneLoaded([&](const std::string& name) { j.push_back("loaded " + name); });
    auto op = w->loadSceneAsync("Built");
    EXPECT_FALSE(op->isDone) << "asynchronous: nothing happens before the next frame";
    w.step();
    EXPECT_TRUE(op->isDone);
    // Guards the begin() + 8 below. Later entries, such as updates from the same frame, are
    // allowed and not compared.
    ASSERT_GE(j.size(), 8u);
    EXPECT_EQ((Journal(j.begin(), j.begin() + 8)),
              (Journal{"built", "A.awake", "A.enable", "B.awake", "B.enable", "loaded Built", "A.start", "B.start"}));
    EXPECT_EQ(w->activeScene().name(), "Built");
}

TEST(Scene, SingleModeReplacesTheSceneButKeepsPersistentObjects) {
    TestWorld w(fixturesRoot() / "project");
    ASSERT_TRUE(w.load("Good"));
    auto* root = w->find("Root");
    ASSERT_NE(root, nullptr);
    // A Ref tests false once its object is gone, whereas the raw root pointer must not be used
    // after the next load.
    eng::Ref<eng::GameObject> old(root);
    auto& keeper = w.make("Keeper");
    w->dontDestroyOnLoad(keeper);
    eng::Ref<eng::GameObject> kept(&keeper);
    ASSERT_TRUE(w.load("Other"));
    EXPECT_FALSE(old);
    EXPECT_TRUE(kept);
    EXPECT_NE(w->find("OtherRoot"), nullptr);
    EXPECT_NE(w->find("Keeper"), nullptr);
    EXPECT_NEAR(w->time().timeSinceLevelLoad, 0.0, 1e-9);
}

// Covers two ways to fail: a name that matches no scene, and a level file holding a value of the
// wrong type.
TEST(Scene, UnknownOrBrokenSceneLeavesTheCurrentOneRunning) {
    TestWorld w(fixturesRoot() / "project");
    ASSERT_TRUE(w.load("Other"));
    EXPECT_FALSE(w.load("Missing"));
    EXPECT_TRUE(w.logged().contains("Scene 'Missing' couldn't be loaded: there is no such scene"));
    EXPECT_FALSE(w.load("Broken"));
    EXPECT_TRUE(w.logged().contains(
        "levels/Broken.json: A: Spinner.degreesPerSecond: expected a number, got the string \"fast\""));
    EXPECT_EQ(w->activeScene().name(), "Other");
    EXPECT_NE(w->find("OtherRoot"), nullptr);
}

TEST(Scene, LevelFileBuildsObjectsTemplatesAndWiredEvents) {
    TestWorld w(fixturesRoot() / "project");
    ASSERT_TRUE(w.load("Good"));
    EXPECT_EQ(w->activeScene().buildIndex(), 3);
    auto* root = w->find("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag(), "Respawn");
    EXPECT_EQ(root->layer(), 10);
    EXPECT_NEAR(glm::distance(root->transform().position(), eng::Vec3(1, 2, 3)), 0, 1e-5);
    EXPECT_NEAR(root->transform().eulerAngles().y, 90, 1e-3);
    // find() passes over inactive objects, so null here does not mean the object is missing. The
    // same path is found further down, once the timer has activated it.
    EXPECT_EQ(w->find("Root/Hidden"), nullptr) << "inactive in the file";
    EXPECT_NE(w->find("WidgetA/Knob"), nullptr) << "the template's children come along";
    EXPECT_NEAR(w->find("WidgetA")->transform().position().x, 5, 1e-5);
    EXPECT_TRUE(w.logged().contains("hello from the speaker"));
    EXPECT_TRUE(w.logged().contains("widget ready"));
    EXPECT_TRUE(w.logged().contains("B overrides the text"));
    // An exact count, because contains() would also pass if the instance with the override had
    // logged the template's text as well.
    EXPECT_EQ(w.logged().count("widget ready"), 1u);
    w.stepSeconds(0.6);
    EXPECT_TRUE(w.logged().contains("timer fired"));
    EXPECT_NE(w->find("Root/Hidden"), nullptr) << "GameObject.SetActive wired in the file";
}

TEST(Scene, InstantiatedTemplateIsLiveAtOnce) {
    TestWorld w(fixturesRoot() / "project");
    ASSERT_TRUE(w.load("Other"));
    // Emptied so that a "widget ready" found later can only come from the instance made here.
    w.logged().clear();
    eng::GameObject* o = w->instantiate("templates/Widget", eng::Vec3(0, 3, 0), eng::identityQuat());
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->activeInHierarchy());
    EXPECT_NEAR(o->transform().position().y, 3, 1e-6);
    EXPECT_NE(o->getComponent<eng::Spinner>(), nullptr);
    w.step();
    EXPECT_TRUE(w.logged().contains("widget ready"));
    EXPECT_EQ(w->instantiate("templates/Nope"), nullptr);
    EXPECT_TRUE(w.logged().contains("Instantiate: no template 'templates/Nope'"));
}

}  // namespace
