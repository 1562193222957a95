// The dynamite's blast: its fuse and life, the one boss it knocks out, the
// saved prize's bigger volume, and a hunter caught by its tag.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/boss_states.h"
#include "enemies/state_controller.h"
#include "engine/level/assets.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "engine/services/in_memory.h"
#include "game/saved_keys.h"
#include "engine_nav/nav_fixture.h"
#include "test_world.h"
#include "tools/dinamita.h"

using corvalt::Dinamita;
using corvalt::StateController;
using corvalt::test::TestWorld;

namespace {

// Each case loads a scene built in code, with a chosen number of bosses and an inactive dynamite,
// then activates the dynamite and steps the world through its fuse and blast. Results are read
// from the bosses' states, the dynamite's own tag, layer and fields, and the log. build() must run
// before blast or bosses is used, and starting conditions are set before the activation, which
// starts the timing.
class DinamitaTest : public ::testing::Test {
protected:
    TestWorld w;
    Dinamita* blast = nullptr;
    std::vector<StateController*> bosses;

    // Bosses run the stalker's machine on a small floor; each is hit through
    // a trigger child on `hurtLayer`, as the levels give them.
    void build(int bossCount, int hurtLayer = Dinamita::kBossLayer) {
        // A case may build several times; without this, bosses[0] would still point to a boss of
        // the previous scene.
        bosses.clear();
        w->addSceneBuilder("Blast", [this, bossCount, hurtLayer](eng::World& world, eng::Scene&) {
            corvalt::test::navFloor(world, "Floor", {0, 0, 0}, 20, 20);
            for (int i = 0; i < bossCount; ++i) {
                eng::GameObject& b = world.createObject("Boss" + std::to_string(i));
                b.setLayer(20);
                // Bosses stand close enough to be hit together: the second one's hurtbox ends at
                // 0.3 + 0.4 = 0.7 on x, while the blast's box reaches 1.5 from its centre.
                b.transform().setPosition({0.3f * static_cast<float>(i), 1, 0});
                b.addComponent<eng::NavAgent>().baseOffset = 1.0f;
                auto& sc = b.addComponent<StateController>();
                eng::ReadContext ctx;
                eng::Problems problems;
                ctx.problems = &problems;
                sc.machine = world.assets()->load<corvalt::BossMachine>("data/bosses/stalker.json", ctx);
                for (float x : {-4.0f, 0.0f, 4.0f}) {
                    eng::GameObject& wp = world.createObject("WP");
                    wp.transform().setPosition({x, 0, 0});  // the night starts at the middle one
                    sc.wayPointList.emplace_back(&wp);
                }
                eng::GameObject& hurt = world.createObject("Hurtbox", &b);
                hurt.setLayer(hurtLayer);
                auto& capsule = hurt.addComponent<eng::CapsuleCollider>();
                capsule.radius = 0.4f;
                capsule.setTrigger(true);
                bosses.push_back(&sc);
            }
            eng::GameObject& o = world.createObject("Dynamite");
            o.setLayer(5);
            // Inactive before its components are added, so the fuse does not run until a case
            // activates the object.
            o.setActive(false);
            auto& box = o.addComponent<eng::BoxCollider>();
            box.size = {3, 3, 3};
            box.setTrigger(true);
            o.addComponent<eng::Rigidbody>().isKinematic = true;  // so the trigger reports the bosses
            blast = &o.addComponent<Dinamita>();
        });
        ASSERT_TRUE(w.load("Blast"));
        w.services().tracer.enable("tools");
    }
    // Both conditions are needed: the AI switched off and the machine in its cinema state.
    static bool knockedOut(const StateController* b) { return !b->aiActive && b->currentState == b->stCinema; }
    int lines(const std::string& text) {
        int n = 0;
        for (const auto& l : w.logged().lines())
            if (l.text.find(text) != std::string::npos) ++n;
        return n;
    }
};

}  // namespace

TEST_F(DinamitaTest, TheBlastIsTaggedAfterItsFuseAndGoesOffAtOnce) {
    build(0);
    eng::GameObject& o = blast->gameObject();
    o.setActive(true);
    // The steps add up to 0.4, 0.55 and 0.65 s after activation: not yet tagged, tagged, and
    // switched off again.
    w.stepSeconds(0.4);
    EXPECT_FALSE(o.compareTag("Dinamita"));
    EXPECT_TRUE(o.activeSelf());
    w.stepSeconds(0.15);
    EXPECT_TRUE(o.compareTag("Dinamita"));
    // build() put the object on layer 5, so 0 here shows that the blast changed it.
    EXPECT_EQ(o.layer(), 0);
    EXPECT_EQ(lines("Dynamite blast"), 1);
    w.stepSeconds(0.1);
    EXPECT_FALSE(o.activeSelf());
}

TEST_F(DinamitaTest, OneBlastKnocksOutOneBossAndNeverAnAttackingOneLater) {
    struct Case {
        const char* name;
        int bosses;
        // Puts the first boss in its attack state before the blast and back on patrol 0.3 s into
        // it.
        bool firstAttacking;
        int knockedOut;
    };
    const Case cases[] = {
        {"one boss", 1, false, 1},
        {"two bosses: only the first found", 2, false, 1},
        {"an attacking boss is spared, and stays spared", 1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.bosses);
        w.stepSeconds(0.2);
        if (c.firstAttacking) bosses[0]->currentState = bosses[0]->stAttack;
        blast->gameObject().setActive(true);
        w.stepSeconds(0.3);
        // The attack over, the boss is still in the blast: it is not tried again.
        if (c.firstAttacking) bosses[0]->currentState = bosses[0]->stPatrol;
        // Makes 0.8 s in all, past the 0.65 s by which the dynamite has switched itself off, so no
        // later knockout can change the count.
        w.stepSeconds(0.5);
        int out = 0;
        for (const StateController* b : bosses) out += knockedOut(b) ? 1 : 0;
        EXPECT_EQ(out, c.knockedOut);
        // Expected for the spared boss too: the flag tells that the blast has used its one try,
        // not that a boss went down.
        EXPECT_TRUE(blast->matado);
        EXPECT_GE(lines("matando al boss"), 1);
    }
}

TEST_F(DinamitaTest, OnlyTheBossLayerCounts) {
    // The same scene with the hurtbox on layer 3 instead of kBossLayer, so the layer alone decides
    // the result.
    build(1, 3);
    w.stepSeconds(0.2);
    blast->gameObject().setActive(true);
    // Runs past the fuse, which is over by 0.55 s, so the boss is not standing merely because the
    // blast is still to come.
    w.stepSeconds(0.6);
    EXPECT_FALSE(knockedOut(bosses[0]));
    EXPECT_FALSE(blast->matado);
}

TEST_F(DinamitaTest, TheSavedPrizeMakesTheBlastThirtyTimesBigger) {
    for (int bigger : {0, 1}) {
        SCOPED_TRACE(bigger);
        build(0);
        // Must be saved before the activation: the checks follow setActive() with no step between,
        // so the prize is read and the scale applied during that call.
        corvalt::SavedKeys(w.world()).set(corvalt::keys::exploBigger, bigger);
        // Starting from 1 makes the expected scale equal to the factor: 30 with the prize, 1
        // without.
        blast->transform().setLocalScale({1, 1, 1});
        blast->gameObject().setActive(true);
        EXPECT_FLOAT_EQ(blast->transform().localScale().x, bigger ? 30.0f : 1.0f);
        EXPECT_EQ(blast->size, bigger);
    }
}
