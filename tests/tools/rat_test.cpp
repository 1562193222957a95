// The rat bomb's parts: it runs only while its stick pushes, in the
// direction pushed as the camera sees it, from the touch stick or the keys;
// its cage set on its spot plays the rat video once; and the director's
// remote control is refused while no rat has landed.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/components.h"
#include "engine/scene/world.h"
#include "game/game_gestor.h"
#include "test_world.h"
#include "tools/gestor_jaula.h"
#include "tools/mando_rata.h"
#include "tools/mueve_rata.h"
#include "tools/rat_ctrl.h"

using corvalt::test::TestWorld;
using eng::Vec3;

namespace {

class RatTest : public ::testing::Test {
protected:
    TestWorld w;
    eng::GameObject* rat = nullptr;
    corvalt::MandoRata* stick = nullptr;
    GameGestor* director = nullptr;

    // A rat without a body on open ground, its stick, and a camera looking
    // along +x (yaw 90).
    void build() {
        w->addSceneBuilder("Rat", [this](eng::World& world, eng::Scene&) {
            director = &world.createObject("Director").addComponent<GameGestor>();
            eng::GameObject& cam = world.createObject("Camera");
            cam.setTag("MainCamera");
            cam.transform().setRotation(eng::fromEuler({0, 90, 0}));
            cam.addComponent<eng::Camera>();
            rat = &world.createObject("Rata");
            rat->addComponent<corvalt::mueveRata>().speed = 2;
            rat->addComponent<corvalt::RatCtrl>();
            eng::GameObject& joy = world.createObject("JoyRata");
            stick = &joy.addComponent<corvalt::MandoRata>();
            stick->rata = eng::Ref<eng::GameObject>(rat);
        });
        ASSERT_TRUE(w.load("Rat"));
    }
    Vec3 at() const { return rat->transform().position(); }
};

}  // namespace

TEST_F(RatTest, TheRatRunsOnlyWhileItsStickPushesAndThatWayAsTheCameraSees) {
    build();
    w.stepSeconds(0.5);
    EXPECT_LT(glm::length(at()), 1e-4f) << "a rat starts still";

    struct Case {
        const char* name;
        bool keys;        // the movement keys rather than the touch stick
        eng::Vec2 push;   // stick x (right), y (up)
        Vec3 expected;    // direction of the run in the world
    };
    const Case cases[] = {
        {"stick up: away from the camera", false, {0, 1}, {1, 0, 0}},
        {"stick right: to the camera's right", false, {1, 0}, {0, 0, -1}},
        {"W and D: up and right", true, {1, 1}, {0.7071f, 0, -0.7071f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 from = at();
        if (c.keys) {
            w.input().setKey(eng::Key::W, c.push.y > 0);
            w.input().setKey(eng::Key::D, c.push.x > 0);
        } else {
            w.input().touch().setStick(c.push);
        }
        w.stepSeconds(0.5);
        EXPECT_TRUE(stick->moviendo);
        EXPECT_TRUE(rat->getComponent<corvalt::mueveRata>()->enabled());
        const Vec3 ran = at() - from;
        EXPECT_NEAR(glm::length(ran), 1.0f, 0.12f) << "2 m/s for half a second";
        EXPECT_GT(glm::dot(glm::normalize(ran), c.expected), 0.98f);
        // Let go: the rat stops where it is.
        w.input().setKey(eng::Key::W, false);
        w.input().setKey(eng::Key::D, false);
        w.input().touch().setStick({0, 0});
        w.step(2);
        EXPECT_FALSE(stick->moviendo);
        EXPECT_FALSE(rat->getComponent<corvalt::mueveRata>()->enabled());
        const Vec3 stopped = at();
        w.stepSeconds(0.3);
        EXPECT_LT(glm::length(at() - stopped), 1e-4f);
    }
}

TEST_F(RatTest, HidingTheStickStopsARunningRat) {
    build();
    w.input().touch().setStick({0, 1});
    w.stepSeconds(0.3);
    ASSERT_TRUE(stick->moviendo);
    stick->gameObject().setActive(false);
    EXPECT_FALSE(rat->getComponent<corvalt::mueveRata>()->enabled());
    const Vec3 here = at();
    w.stepSeconds(0.3);
    EXPECT_LT(glm::length(at() - here), 1e-4f);
}

TEST_F(RatTest, TheDirectorRefusesTheRatUntilOneHasLanded) {
    build();
    director->Rata = eng::Ref<eng::GameObject>(rat);
    director->JoyRata = eng::Ref<eng::GameObject>(&stick->gameObject());
    stick->gameObject().setActive(false);
    director->ActivaCtrlRat();
    EXPECT_FALSE(director->ctrlRata);
    EXPECT_FALSE(stick->gameObject().activeSelf());
    director->ActivaCtrlBoton(true);  // the rat landed
    director->ActivaCtrlRat();
    EXPECT_TRUE(director->ctrlRata);
    EXPECT_TRUE(stick->gameObject().activeSelf());
    director->NoCtrlRata();
    EXPECT_FALSE(director->ctrlRata);
    EXPECT_FALSE(stick->gameObject().activeSelf());
    EXPECT_TRUE(director->puedoCtrlRat) << "the rat can be taken over again";
}

TEST(RatCage, TheCageOnItsSpotStandsUprightAndPlaysTheRatVideoOnce) {
    TestWorld w;
    corvalt::GestorJaula* cage = nullptr;
    eng::BoxCollider* spot = nullptr;
    w->addSceneBuilder("Cage", [&](eng::World& world, eng::Scene&) {
        world.createObject("Director").addComponent<GameGestor>();
        eng::GameObject& s = world.createObject("Spot");
        s.setTag("SitioJaula");
        spot = &s.addComponent<eng::BoxCollider>();
        spot->setTrigger(true);
        eng::GameObject& c = world.createObject("Jaula");
        c.transform().setRotation(eng::fromEuler({10, 20, 30}));
        c.addComponent<eng::BoxCollider>();
        c.addComponent<eng::Rigidbody>();
        cage = &c.addComponent<corvalt::GestorJaula>();
    });
    ASSERT_TRUE(w.load("Cage"));
    w.services().tracer.enable("tools");
    for (int touch = 0; touch < 3; ++touch) {
        cage->onTriggerStay(*spot);
        // Upright keeps the cage's own roll (at -90 about x the angles read
        // back folded together, so the turns are compared).
        const eng::Quat want = eng::fromEuler({-90, 90, 30});
        EXPECT_GT(std::abs(glm::dot(cage->transform().rotation(), want)), 0.9999f);
        cage->transform().setRotation(eng::fromEuler({10, 20, 30}));
    }
    EXPECT_TRUE(cage->iniciado);
    EXPECT_FALSE(cage->getComponent<eng::BoxCollider>()->enabled());
    EXPECT_TRUE(cage->getComponent<eng::Rigidbody>()->kinematic());
    int videos = 0;
    for (const auto& l : w.logged().lines()) videos += l.text.find("cinematic 15") != std::string::npos ? 1 : 0;
    EXPECT_EQ(videos, 1) << "the rat video is asked for once";
}
