// The visual effects' own rules, in small scenes built in code: the head
// look-at and the type name the player's hazards find it by, the light-beam
// switch from the saved settings on the first frame, the battery blink, the
// figure's gait from its ground speed, a pooled effect played and stopped,
// the breakable clock, the forced look's still delay.

#include <gtest/gtest.h>

#include <cstring>

#include "effects/cambi_mat.h"
#include "effects/figure_rig.h"
#include "effects/force_look_me.h"
#include "effects/pool_particle_helper.h"
#include "effects/rotate_loop.h"
#include "effects/look_at.h"
#include "effects/quita_light_beam.h"
#include "effects/tilt_material.h"
#include "engine/anim/animator.h"
#include "engine/level/registry.h"
#include "engine/prefs/preferences.h"
#include "engine/render/components.h"
#include "engine/render/particles.h"
#include "engine/render/render_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "test_world.h"

namespace {

using corvalt::test::TestWorld;

// The lookup goes through the registry's untyped entry, as code that knows only the string
// "LookAt" would do it. Both halves must hold: the name finds a TypeInfo, and its find function
// returns the very component that sits on the object.
TEST(LookAtEffect, IsRegisteredUnderItsNameForTheHazardsToFind) {
    TestWorld w;
    const eng::TypeInfo* type = w.registry().find("LookAt");
    ASSERT_TRUE(type);
    ASSERT_TRUE(type->find);
    auto& cyborg = w.make("Cyborg");
    auto& head = w.make("Head", &cyborg);
    auto& look = cyborg.addComponent<LookAt>();
    look.head = &head;
    EXPECT_EQ(type->find(cyborg), &look);
}

// The head is left unset on purpose. The component must report it and disable itself within the
// first two frames instead of using a null head.
TEST(LookAtEffect, WithoutAHeadItSaysSoAndSwitchesOff) {
    TestWorld w;
    auto& o = w.make("Cyborg");
    auto& look = o.addComponent<LookAt>();
    w.step(2);
    EXPECT_TRUE(w.logged().contains("No head transform - LookAt disabled"));
    EXPECT_FALSE(look.enabled());
}

TEST(LookAtEffect, TheWeightRisesInTheHeatTimeAndFallsInTheCoolTime) {
    TestWorld w;
    auto& o = w.make("Cyborg");
    auto& head = w.make("Head", &o);
    head.transform().setLocalPosition({0, 1.6f, 0});
    auto& look = o.addComponent<LookAt>();
    look.head = &head;
    look.lookAtHeatTime = 0.5f;
    look.lookAtCoolTime = 0.25f;
    w.step(1);
    look.target = {3, 0, 0};  // off to the right, at any height: it follows the head's
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 15; ++i) look.onAnimatorIK(0);  // a quarter of a second
    EXPECT_NEAR(look.weight(), 15 * dt / 0.5f, 1e-3f);
    EXPECT_GT(look.lookDirection().x, 0.9f) << "a quarter turn takes a quarter second at 6.28 rad/s";
    EXPECT_NEAR(look.lookDirection().y, 0.0f, 1e-4f);
    look.looking = false;
    // Cooling over 0.25 s would take off 0.25 / 0.25 = 1.0, more than the 0.5 that was reached.
    // The exact comparison with zero therefore also checks that the weight stops at 0 and does not
    // go negative.
    for (int i = 0; i < 15; ++i) look.onAnimatorIK(0);
    EXPECT_EQ(look.weight(), 0.0f) << "falling twice as fast, it is gone in the same time";
}

// One row: the two saved settings and what they should leave active. The beams field stands for
// the dust as well, since both follow fxluces.
struct SwitchCase {
    int fxluces, calidad;
    bool beams, particles;
};

TEST(QuitaLightBeamEffect, BeamsDustAndParticlesFollowTheSavedSettingsFromTheFirstFrame) {
    for (const SwitchCase c : {SwitchCase{0, 0, false, false}, SwitchCase{1, 0, true, false}, SwitchCase{0, 2, false, true},
                               SwitchCase{1, 1, true, true}}) {
        // A new world for each row, so that every switch meets its settings on a first frame of
        // its own. The preferences and the three lists have to be filled before the step, because
        // that one frame is all the switch gets.
        TestWorld w;
        w.services().prefs.setInt("fxluces", c.fxluces);
        w.services().prefs.setInt("Calidad", c.calidad);
        auto& beam = w.make("Beam");
        auto& dust = w.make("Dust");
        auto& sparks = w.make("Sparks");
        auto& sw = w.make("Switch").addComponent<QuitaLightBeam>();
        sw.luces = {&beam};
        sw.polvitos = {&dust};
        sw.Particulas = {&sparks};
        w.step(1);
        EXPECT_EQ(beam.activeSelf(), c.beams) << c.fxluces << "/" << c.calidad;
        EXPECT_EQ(dust.activeSelf(), c.beams);
        EXPECT_EQ(sparks.activeSelf(), c.particles);
    }
}

TEST(TiltMaterialEffect, WithoutAFlatBatteryItEndsAtOnceAndWithOneItBlinks) {
    TestWorld w;
    auto normal = std::make_shared<eng::Material>();
    auto dark = std::make_shared<eng::Material>();
    auto& o = w.make("Torch");
    auto& r = o.addComponent<eng::MeshRenderer>();
    r.setSharedMaterial(normal);
    auto& tilt = o.addComponent<TiltMaterial>();
    tilt.normal = normal;
    tilt.dark = dark;
    tilt.miMesh = &r;
    w.step(3);
    EXPECT_FALSE(tilt.running());
    EXPECT_EQ(r.sharedMaterial().get(), normal.get()) << "left as designed";

    // The flag goes up before the call, because with it down the blink ends at once, as the first
    // half has just shown. The checks then fall at 0.25, 0.75 and 1.25 s and expect normal, dark,
    // normal, so the material has to change between each two of them.
    tilt.sinBateria = true;
    tilt.NoBateria();
    w.stepSeconds(0.25);
    EXPECT_EQ(r.sharedMaterial().get(), normal.get());
    w.stepSeconds(0.5);
    EXPECT_EQ(r.sharedMaterial().get(), dark.get());
    w.stepSeconds(0.5);
    EXPECT_EQ(r.sharedMaterial().get(), normal.get()) << "and round again";
    // Stopping leaves the dark material on within the call, with no frame needed. The second's
    // wait afterwards catches a blink that is still running: it repeats after a second, so it
    // would show normal again.
    tilt.StopBatera();
    EXPECT_EQ(r.sharedMaterial().get(), dark.get());
    w.stepSeconds(1);
    EXPECT_EQ(r.sharedMaterial().get(), dark.get());
}

// The rig sits on the child and is never told a speed; it has to work it out from how far the body
// carries it each frame.
TEST(FigureRigEffect, TheGaitFollowsTheGroundSpeedAndStandingStillSways) {
    TestWorld w;
    auto& body = w.make("Hunter");
    auto& fig = w.make("Figure", &body);
    auto& legL = w.make("LegL", &fig);
    auto& rig = fig.addComponent<FigureRig>();
    rig.stride = 1.0f;
    w.step(30);
    EXPECT_LT(rig.groundSpeed(), 0.01f);
    const eng::Quat still = legL.transform().localRotation();
    EXPECT_NEAR(glm::angle(still), 0.0f, 1e-3f) << "legs hang straight while standing";
    // Walk at 2 m/s: one cycle (two steps of a metre) a second.
    for (int i = 0; i < 120; ++i) {
        // Each frame moves the body 2/60 m, which at 60 frames a second is 2 m/s. The two seconds
        // of walking give the measured speed time to settle before it is checked.
        body.transform().setPosition({0, 0, 2.0f * static_cast<float>(i) / 60.0f});
        w.step(1);
    }
    EXPECT_NEAR(rig.groundSpeed(), 2.0f, 0.05f);
    float widest = 0;
    // The count goes on from 120 so that the body does not jump, which would spoil the measured
    // speed. Sixty frames cover one whole gait cycle, so the widest angle is met wherever in the
    // cycle the loop starts.
    for (int i = 120; i < 180; ++i) {
        body.transform().setPosition({0, 0, 2.0f * static_cast<float>(i) / 60.0f});
        w.step(1);
        widest = std::max(widest, glm::degrees(glm::angle(legL.transform().localRotation())));
    }
    EXPECT_GT(widest, 10.0f) << "the legs swing";
    EXPECT_LT(widest, rig.swing + 1.0f);
}

TEST(FigureRigEffect, ABoneTurnedByOtherCodeIsPosedAgainThoughTheRigsAnglesStayed) {
    TestWorld w;
    auto& body = w.make("Hunter");
    auto& fig = w.make("Figure", &body);
    auto& legL = w.make("LegL", &fig);
    auto& torso = w.make("Torso", &fig);
    fig.addComponent<FigureRig>();
    w.step(5);
    const eng::Quat hang = legL.transform().localRotation();
    w.step(3);
    EXPECT_EQ(std::memcmp(&hang, &legL.transform().localRotation(), sizeof hang), 0) << "standing legs keep still";
    // Standing, the rig works out the same leg angles as the frame before. If it skipped the write
    // on that ground alone, without looking at the bone, the leg would stay at 30 degrees.
    legL.transform().setLocalRotation(eng::fromEuler({30, 0, 0}));
    w.step();
    EXPECT_EQ(std::memcmp(&hang, &legL.transform().localRotation(), sizeof hang), 0) << "the rig takes the leg back";
    // This has to be a copy: localRotation() gives a reference, which would show the new pose
    // after the step and compare equal to itself.
    const eng::Quat breathing = torso.transform().localRotation();
    w.step();
    EXPECT_NE(std::memcmp(&breathing, &torso.transform().localRotation(), sizeof breathing), 0)
        << "the torso breathes on";
}

// The rig's turns must land on the very bits glm gives, zero angles of
// either sign included: the poses feed the transforms' change checks.
TEST(FigureRigEffect, TurnsAreBitForBitThoseOfTheEulerQuaternion) {
    // The rows cover zeros of both signs, turns about one axis, x together with z, a value close
    // to zero and turns about all three axes. The bytes are compared because == takes -0 and 0 for
    // equal.
    const eng::Vec3 cases[] = {{0, 0, 0},        {-0.0f, 0, 0},     {0, -0.0f, -0.0f}, {35, 0, 0},
                               {-28.0f, 0, 0},   {0, 70, 0},        {12.5f, 0, -3.25f}, {-85, 0, 4},
                               {0.001f, 0, 0},   {1e-30f, 0, -0.0f}, {90, 180, -90},   {-179.9f, 45, 0.5f}};
    for (const eng::Vec3& e : cases) {
        const eng::Quat want(glm::radians(e));
        const eng::Quat got = FigureRig::turn(e);
        EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0)
            << e.x << " " << e.y << " " << e.z << ": " << got.w << " " << got.x << " " << got.y << " " << got.z;
    }
}

// A back end that only moves the particles, as the window's does.
struct ParticleDrawer final : eng::RenderBackend {
    // Without a back end a headless run makes no particles, and the counts in the pool test would
    // stay at zero.
    void render(eng::World& world, eng::RenderSystem& system) override {
        system.advanceParticles(world.time().deltaTime);
    }
};

TEST(PoolParticleHelperEffect, PlayStartsItAndItsChildrenOverStopAndDisablingHideIt) {
    TestWorld w;
    ParticleDrawer drawer;
    w->system<eng::RenderSystem>()->setBackend(&drawer);
    auto& puff = w.make("Puff");
    auto& smoke = puff.addComponent<eng::ParticleSystem>();
    auto& sparks = w.make("Sparks", &puff).addComponent<eng::ParticleSystem>();
    // One burst of 5 with no steady rate, no loop and a fixed life of 2 s makes the counts exact:
    // nothing is added or dies in the few frames the test runs. Stop() also ends a start that came
    // before playOnAwake was cleared.
    for (eng::ParticleSystem* p : {&smoke, &sparks}) {
        p->playOnAwake = false;
        p->Stop();
        p->loop = false;
        p->burst = 5;
        p->rate = 0;
        p->lifetime = {2, 2};
    }
    smoke.setEnabled(false);
    auto& pool = puff.addComponent<PoolParticleHelper>();
    w.step(5);
    EXPECT_TRUE(sparks.particles().empty());
    pool.Play();
    w.step(2);
    EXPECT_TRUE(smoke.enabled()) << "drawn again";
    EXPECT_EQ(smoke.particles().size(), 5u);
    EXPECT_EQ(sparks.particles().size(), 5u) << "the children play too";
    // The first five particles are still alive here, so a Play that did not clear them would leave
    // ten.
    pool.Play();
    w.step(1);
    EXPECT_EQ(sparks.particles().size(), 5u) << "over from nothing, not on top";
    pool.Stop();
    EXPECT_FALSE(smoke.enabled());
    EXPECT_TRUE(sparks.particles().empty());
    EXPECT_FALSE(sparks.isPlaying());
    pool.Play();
    w.step(1);
    pool.setEnabled(false);
    EXPECT_TRUE(smoke.particles().empty()) << "disabling stops it as Stop does";
    EXPECT_FALSE(smoke.enabled());
    // The drawer is a local declared after the world and is destroyed before it, so the render
    // system must let go of it first.
    w->system<eng::RenderSystem>()->setBackend(nullptr);
}

// The one step only lets the components start. Destruido and Recupera do their work inside the
// call, so the checks follow them without another frame.
TEST(CambiMatEffect, BreakingDarkensTheFacesStopsTheHandSoundsAndRecoveringLightsThem) {
    TestWorld w;
    auto lit = std::make_shared<eng::Material>(), dark = std::make_shared<eng::Material>();
    auto& clock = w.make("Reloj");
    auto& face1 = w.make("Face1", &clock).addComponent<eng::MeshRenderer>();
    auto& face2 = w.make("Face2", &clock).addComponent<eng::MeshRenderer>();
    auto& hand = w.make("Hand", &clock).addComponent<RotateLoop>();
    auto& c = clock.addComponent<CambiMat>();
    c.apagado = dark;
    c.encendido = lit;
    c.material1 = &face1;
    c.material2 = &face2;
    c.giraClock = &hand;
    w.step(1);
    c.Destruido();
    EXPECT_EQ(face1.sharedMaterial().get(), dark.get());
    EXPECT_EQ(face2.sharedMaterial().get(), dark.get());
    EXPECT_FALSE(hand.enabled());
    EXPECT_EQ(w.services().audio.played("explo1"), 1);
    EXPECT_TRUE(w.logged().contains("CambiMat: sin director")) << "no director to count it: said, not fatal";
    c.Recupera();
    EXPECT_TRUE(hand.enabled());
    EXPECT_EQ(face1.sharedMaterial().get(), lit.get());
    EXPECT_EQ(face2.sharedMaterial().get(), lit.get());
}

TEST(ForceLookMeEffect, TheDelayKeepsTheFocusStillThenItGlidesAndSwitchesOff) {
    TestWorld w;
    auto& cam = w.make("Main Camera");
    cam.setTag("MainCamera");
    cam.addComponent<eng::Camera>();
    auto& target = w.make("Poster");
    target.transform().setPosition({4, 1.6f, 0});
    auto& look = target.addComponent<ForceLookMe>();
    w.step(1);
    // The camera stands at the origin facing +z, so a focus 5 m ahead starts at (0, 0, 5). The
    // last argument is the delay: the check at 0.2 s falls inside its 0.25 s, the one at 0.5 s
    // after it.
    look.forceLookAt(1.0f, 5.0f, 0.25f);
    const eng::Vec3 start = look.currentFocusPosition;
    EXPECT_NEAR(glm::distance(start, eng::Vec3(0, 0, 5)), 0.0f, 1e-3f) << "5 m ahead of the camera without a player";
    w.stepSeconds(0.2);
    EXPECT_EQ(look.currentFocusPosition, start) << "still for the delay";
    w.stepSeconds(0.3);
    // Only a shorter distance to the target is asked for, so the shape of the glide can change
    // without breaking the test.
    EXPECT_LT(glm::distance(look.currentFocusPosition, target.transform().position()),
              glm::distance(start, target.transform().position()));
    w.stepSeconds(1.0);
    EXPECT_FALSE(look.enabled());
    EXPECT_TRUE(w.logged().contains("ForceLookMe: sin director"));
}

}  // namespace
