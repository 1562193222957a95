// Particle systems and light beams on the data side, without GL: particles
// exist only where a back end draws them, their pool holds its cap, the
// same seed makes the same particles, and the play state (Play, Stop,
// Clear) works headless too. The beam's cone faces outwards.

#include <gtest/gtest.h>

#include "engine/render/light_beam.h"
#include "engine/render/particles.h"
#include "engine/render/render_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "test_world.h"

namespace {

using corvalt::test::TestWorld;

// A back end that draws nothing but moves the particles, as the window's does.
struct ParticleDrawer final : eng::RenderBackend {
    // Particle motion hangs on this call: advanceParticles runs from the back end's render, so a
    // world with no back end set never reaches it from here.
    void render(eng::World& world, eng::RenderSystem& system) override {
        system.advanceParticles(world.time().deltaTime);
    }
};

// The drawer is declared after the world and so is destroyed before it; the destructor therefore
// unhooks it first. The render system holds the drawer's address, so an Emitter has to stay where
// it was built.
struct Emitter {
    TestWorld w;
    ParticleDrawer drawer;
    eng::ParticleSystem* p = nullptr;
    explicit Emitter(bool drawn, int seed = 7) {
        auto& o = w.make("Dust");
        o.transform().setPosition({0, 2, 5});
        p = &o.addComponent<eng::ParticleSystem>();
        // Births at 40 with lives of at least 1 ask for more than the 30 places in the pool, so a
        // long enough run fills it.
        p->rate = 40;
        p->maxParticles = 30;
        p->lifetime = {1, 2};
        p->velocity = {0, -1, 0};
        p->seed = seed;
        p->prewarm = false;
        if (drawn) w->system<eng::RenderSystem>()->setBackend(&drawer);
    }
    ~Emitter() { w->system<eng::RenderSystem>()->setBackend(nullptr); }
};

TEST(Particles, AHeadlessRunPlaysButMakesNoParticle) {
    // Two separate worlds, alike except for the back end, so a difference after the same 90 steps
    // can come from nothing else.
    Emitter headless(false), drawn(true);
    headless.w.step(90);
    drawn.w.step(90);
    EXPECT_TRUE(headless.p->isPlaying());
    EXPECT_TRUE(headless.p->particles().empty()) << "no draw data without a back end";
    EXPECT_FALSE(drawn.p->particles().empty());
}

TEST(Particles, ThePoolHoldsItsCapAndTheSameSeedMakesTheSameParticles) {
    Emitter a(true), b(true), other(true, 8);
    // Set before the first step, so the whole run uses the new rate. The three emitters then take
    // equally many steps and are compared at the same moment.
    a.p->rate = b.p->rate = other.p->rate = 500;  // far more than the pool holds
    for (Emitter* e : {&a, &b, &other}) e->w.step(60);
    // These sizes must be asserted, not just expected, because the loop below indexes 0 to 29 in
    // both pools.
    ASSERT_EQ(a.p->particles().size(), 30u);
    ASSERT_EQ(b.p->particles().size(), 30u);
    // The two flags fold in opposite ways: one unequal pair clears same, while one unequal pair is
    // enough to set differs. Positions are compared exactly, without a tolerance.
    bool same = true, differs = false;
    for (std::size_t i = 0; i < 30; ++i) {
        same = same && a.p->particles()[i].position == b.p->particles()[i].position;
        differs = differs || a.p->particles()[i].position != other.p->particles()[i].position;
    }
    EXPECT_TRUE(same);
    EXPECT_TRUE(differs) << "another seed, other particles";
}

TEST(Particles, StopLetsThemDieOutClearTakesThemAtOnceAndPlayStartsOver) {
    Emitter e(true);
    e.w.step(60);
    ASSERT_FALSE(e.p->particles().empty());
    e.p->Stop();
    e.w.step(30);
    EXPECT_FALSE(e.p->particles().empty()) << "those alive live out their lives";
    // With the 30 steps above this makes 130 since Stop, meant to outlast the longest lifetime of
    // 2.
    e.w.step(100);
    EXPECT_TRUE(e.p->particles().empty()) << "and none is born after Stop";
    e.p->Play();
    e.w.step(10);
    EXPECT_FALSE(e.p->particles().empty());
    e.p->Clear();
    // Checked without a step in between: Clear empties the pool at once and leaves the play state
    // alone.
    EXPECT_TRUE(e.p->particles().empty());
    EXPECT_TRUE(e.p->isPlaying());
}

TEST(Particles, AOneShotEmitsItsBurstAndItsDurationThenStops) {
    Emitter e(true);
    e.p->loop = false;
    e.p->duration = 0.5f;
    // With no steady rate, the pool can hold nothing but the burst, so the count is exactly 12.
    // The shortest life is 1, long enough that none has died after two steps.
    e.p->rate = 0;
    e.p->burst = 12;
    e.p->Play();
    e.w.step(2);
    EXPECT_EQ(e.p->particles().size(), 12u);
    e.w.step(40);
    EXPECT_FALSE(e.p->isPlaying());
}

TEST(Particles, ALoopingSystemIsFullFromItsFirstDrawnFrame) {
    Emitter e(true);
    // The constructor turned this off; it must be on before the first step, since that single step
    // has to show a nearly full pool.
    e.p->prewarm = true;
    e.w.step(1);
    EXPECT_GE(e.p->particles().size(), 25u);
    // The particles have fallen below the emitter's box already.
    float lowest = 10;
    // The start value of 10 lies above the emitter, so an empty pool would leave it there and fail
    // the check.
    for (const auto& one : e.p->particles()) lowest = std::min(lowest, one.position.y);
    EXPECT_LT(lowest, 1.0f);
}

TEST(Particles, NumbersOutOfRangeAreBroughtBackAndSaid) {
    TestWorld w;
    auto& o = w.make("Sparks");
    const eng::TypeInfo* type = w.registry().find("ParticleSystem");
    ASSERT_TRUE(type);
    auto& p = o.addComponent<eng::ParticleSystem>();
    p.maxParticles = 100000;
    p.lifetime = {2, 1};
    // The bad values were written after addComponent, so awake is called directly to have them
    // checked.
    p.awake();
    EXPECT_EQ(p.maxParticles, eng::ParticleSystem::kMaxParticles);
    EXPECT_LE(p.lifetime.x, p.lifetime.y);
    EXPECT_TRUE(w.logged().contains("ParticleSystem: Sparks: maxParticles 100000 is outside 0..512; kept within it"));
    // One message covers rate, burst and lifetime together; here the lifetime {2, 1} alone sets it
    // off, being longest first.
    EXPECT_TRUE(w.logged().contains("ParticleSystem: Sparks: rate and burst must not be negative and lifetime must be "
                                    "[shortest, longest] above 0; fixed up"));
}

TEST(LightBeamMesh, TheConeRunsAlongZAndFacesOutwards) {
    const auto m = eng::coneMesh(0.1f, 1.0f, 3.0f, 16);
    ASSERT_GT(m->triangleCount(), 0u);
    EXPECT_NEAR(m->bounds.min.z, 0.0f, 1e-5f);
    EXPECT_NEAR(m->bounds.max.z, 3.0f, 1e-5f);
    // The tight tolerance needs a vertex right on the x axis: a ring of 16 turned by half a
    // segment would reach only cos(11.25°), about 0.98.
    EXPECT_NEAR(m->bounds.max.x, 1.0f, 1e-5f);
    for (std::size_t t = 0; t < m->triangleCount(); ++t) {
        const eng::Vec3 a = m->positions[m->indices[3 * t]], b = m->positions[m->indices[3 * t + 1]],
                        c = m->positions[m->indices[3 * t + 2]];
        const eng::Vec3 centre = (a + b + c) / 3.0f;
        const eng::Vec3 front = glm::cross(b - a, c - a);
        // Dropping z from the centre leaves the direction straight out from the cone's axis. An
        // end cap would fail here, because its front points along z and the product is 0; so would
        // a triangle without area.
        EXPECT_GT(glm::dot(front, eng::Vec3(centre.x, centre.y, 0)), 0.0f) << "triangle " << t;
    }
}

}  // namespace
