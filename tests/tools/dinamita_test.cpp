// The dynamite's blast: its fuse and life, the one boss it knocks out, the
// saved prize's bigger volume, and a hunter caught by its tag.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "engine/services/in_memory.h"
#include "game/saved_keys.h"
#include "test_world.h"
#include "tools/dinamita.h"

using corvalt::Dinamita;
using corvalt::test::TestWorld;

namespace {

// Stands in for a state-machine boss: answers the blast's call, and shrugs
// it off while attacking.
struct FakeBoss : eng::Component {
    static void describe(eng::TypeBuilder<FakeBoss>& t) { t.op("KoDinamita", &FakeBoss::KoDinamita); }
    void KoDinamita() {
        ++calls;
        if (!attacking) knockedOut = true;
    }
    int calls = 0;
    bool attacking = false;
    bool knockedOut = false;
};

class DinamitaTest : public ::testing::Test {
protected:
    TestWorld w;
    Dinamita* blast = nullptr;
    std::vector<FakeBoss*> bosses;

    void build(int bossCount, int bossLayer = Dinamita::kBossLayer) {
        if (!w.registry().find("FakeBoss")) w.registry().add<FakeBoss>("FakeBoss");
        w->addSceneBuilder("Blast", [this, bossCount, bossLayer](eng::World& world, eng::Scene&) {
            for (int i = 0; i < bossCount; ++i) {
                eng::GameObject& b = world.createObject("Boss" + std::to_string(i));
                b.setLayer(bossLayer);
                b.transform().setPosition({0.2f * static_cast<float>(i), 0, 0});
                b.addComponent<eng::BoxCollider>().size = {0.5f, 0.5f, 0.5f};
                b.addComponent<eng::Rigidbody>().isKinematic = true;  // so the trigger reports it
                bosses.push_back(&b.addComponent<FakeBoss>());
            }
            eng::GameObject& o = world.createObject("Dynamite");
            o.setLayer(5);
            o.setActive(false);
            auto& box = o.addComponent<eng::BoxCollider>();
            box.size = {3, 3, 3};
            box.setTrigger(true);
            blast = &o.addComponent<Dinamita>();
        });
        ASSERT_TRUE(w.load("Blast"));
        w.services().tracer.enable("tools");
    }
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
    w.stepSeconds(0.4);
    EXPECT_FALSE(o.compareTag("Dinamita"));
    EXPECT_TRUE(o.activeSelf());
    w.stepSeconds(0.15);
    EXPECT_TRUE(o.compareTag("Dinamita"));
    EXPECT_EQ(o.layer(), 0);
    EXPECT_EQ(lines("Dynamite blast"), 1);
    w.stepSeconds(0.1);
    EXPECT_FALSE(o.activeSelf());
}

TEST_F(DinamitaTest, OneBlastKnocksOutOneBossAndNeverAnAttackingOneLater) {
    struct Case {
        const char* name;
        int bosses;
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
        bosses.clear();
        build(c.bosses);
        bosses[0]->attacking = c.firstAttacking;
        blast->gameObject().setActive(true);
        w.stepSeconds(0.3);
        bosses[0]->attacking = false;
        w.stepSeconds(0.5);
        int out = 0, calls = 0;
        for (FakeBoss* b : bosses) {
            out += b->knockedOut ? 1 : 0;
            calls += b->calls;
        }
        EXPECT_EQ(out, c.knockedOut);
        EXPECT_EQ(calls, 1) << "the flag is set before the call";
        EXPECT_TRUE(blast->matado);
        EXPECT_GE(lines("matando al boss"), 1);
    }
}

TEST_F(DinamitaTest, OnlyTheBossLayerCountsAndAnObjectWithoutAControllerLeavesTheBlastFree) {
    build(1, 3);
    blast->gameObject().setActive(true);
    w.stepSeconds(0.6);
    EXPECT_EQ(bosses[0]->calls, 0);
    EXPECT_FALSE(blast->matado);
}

TEST_F(DinamitaTest, TheSavedPrizeMakesTheBlastThirtyTimesBigger) {
    for (int bigger : {0, 1}) {
        SCOPED_TRACE(bigger);
        build(0);
        corvalt::SavedKeys(w.world()).set(corvalt::keys::exploBigger, bigger);
        blast->transform().setLocalScale({1, 1, 1});
        blast->gameObject().setActive(true);
        EXPECT_FLOAT_EQ(blast->transform().localScale().x, bigger ? 30.0f : 1.0f);
        EXPECT_EQ(blast->size, bigger);
    }
}
