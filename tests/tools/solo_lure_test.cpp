// The lure's pieces: which fifth piece makes the doll, the assembly's fill
// and its abort, and the pieces laid out again where the doll broke.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "game/game_gestor.h"
#include "game/ges_switch_lv.h"
#include "game/saved_keys.h"
#include "test_world.h"
#include "tools/solo_lure.h"

using corvalt::GesSwitchLV;
using corvalt::SoloLure;
using corvalt::test::TestWorld;

namespace {

// Assembles a lure with five pieces and works it by direct calls and simulated time. build() saves
// the prize flag, then loads a scene whose builder fills both the fixture's pointers and the
// lure's own lists. The tests read the results from the lure, the slide's fill, the GesSwitchLV
// instance and the log. The pointers belong to the scene of the latest build(), so none kept from
// an earlier one may be used after it.
class SoloLureTest : public ::testing::Test {
protected:
    TestWorld w;
    SoloLure* lure = nullptr;
    eng::Image* slide = nullptr;
    std::vector<eng::GameObject*> pieces;

    // map becomes the director's mapaNow and prize is saved as 1 or 0; together they settle
    // whether the fifth Cogido() starts the assembly. A test may call this repeatedly, as the
    // table of cases does.
    void build(int map, bool prize) {
        // Saved before the scene loads, so the value is in place whenever the new objects read it.
        corvalt::SavedKeys(w.world()).set(corvalt::keys::lureInstant, prize ? 1 : 0);
        // The fixture outlives a build, so without this a second one would leave the previous
        // scene's pointers in front of the new ones.
        pieces.clear();
        w->addSceneBuilder("Lure", [this, map](eng::World& world, eng::Scene&) {
            world.createObject("Switcher").addComponent<GesSwitchLV>();
            world.createObject("Director").addComponent<GameGestor>().mapaNow = map;
            slide = &world.createObject("LureSlide").addComponent<eng::Image>();
            eng::GameObject& o = world.createObject("LurePieces");
            lure = &o.addComponent<SoloLure>();
            lure->lureSlide = eng::Ref<eng::Image>(slide);
            for (int k = 0; k < 5; ++k) {
                eng::GameObject& p = world.createObject("P" + std::to_string(k), &o);
                p.transform().setPosition({static_cast<float>(k) * 3.0f, 0.1f, 5});
                // A trigger at the start, the opposite of what regrouping must leave behind, so
                // that later check cannot pass on the starting state.
                p.addComponent<eng::BoxCollider>().setTrigger(true);
                p.addComponent<eng::Rigidbody>().useGravity = false;
                pieces.push_back(&p);
                lure->partes.emplace_back(&p);
                if (k < 4) {  // the last piece has no spot
                    eng::GameObject& spot = world.createObject("S" + std::to_string(k), &o);
                    spot.transform().setLocalPosition({0.5f * static_cast<float>(k), -0.45f, 0});
                    lure->posRoto.emplace_back(&spot);
                }
            }
        });
        ASSERT_TRUE(w.load("Lure"));
        w.services().tracer.enable("tools");
    }
    // Searches the whole log so far for a part of a line, so a false result covers everything
    // logged up to that moment.
    bool traced(const std::string& text) {
        for (const auto& l : w.logged().lines())
            if (l.text.find(text) != std::string::npos) return true;
        return false;
    }
};

}  // namespace

TEST_F(SoloLureTest, TheFifthPieceMakesTheDollOnlyWithThePrizeOrOnTheEnergyStation) {
    struct Case {
        const char* name;
        int map;
        bool prize;
        int pieces;
        bool made;
    };
    const Case cases[] = {
        {"sewer, no prize, five pieces", 1, false, 5, false},
        {"sewer, the prize, four pieces", 1, true, 4, false},
        {"sewer, the prize, five pieces", 1, true, 5, true},
        {"energy station, no prize, five pieces", 5, false, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.map, c.prize);
        for (int k = 0; k < c.pieces; ++k) lure->Cogido();
        EXPECT_EQ(lure->MakingLure, c.made);
        // A finished set is used up and the count returns to 0; otherwise each call has added one,
        // such as 4 for the prize with four pieces.
        EXPECT_EQ(lure->trozoPick, c.made ? 0 : c.pieces);
    }
}

TEST_F(SoloLureTest, TheAssemblyFillsTheImageInTwentyStepsThenHandsTheDollOver) {
    build(1, true);
    lure->FabriCando();
    EXPECT_TRUE(lure->MakingLure);
    // Twenty steps add 0.05 each, so half the image after one second means about ten steps. The
    // tolerance of 0.06 lets the count be one step early or late.
    w.stepSeconds(1.0);
    EXPECT_NEAR(slide->fillAmount, 0.5f, 0.06f);
    w.stepSeconds(1.05);
    EXPECT_FALSE(lure->MakingLure);
    EXPECT_FLOAT_EQ(slide->fillAmount, 0.0f) << "empty again once made";
    EXPECT_TRUE(traced("trace tools: the lure is made"));
    EXPECT_TRUE(GesSwitchLV::Instance->lureDoll) << "the run carries the doll";
}

TEST_F(SoloLureTest, ThePlayersDeathStopsTheAssemblyWithAnEmptyImage) {
    build(1, true);
    lure->FabriCando();
    // Stops partway, with the image at about 0.3, so the zero checked below has to come from
    // PlayerDead().
    w.stepSeconds(0.6);
    lure->PlayerDead();
    EXPECT_FALSE(lure->MakingLure);
    EXPECT_FLOAT_EQ(slide->fillAmount, 0.0f);
    // Longer than the 1.4 s the assembly had left, so one still running would finish and be caught
    // here.
    w.stepSeconds(2.0);
    EXPECT_FALSE(traced("the lure is made"));
    EXPECT_FALSE(GesSwitchLV::Instance->lureDoll);
}

TEST_F(SoloLureTest, RegroupedPiecesLieAtTheirSpotsPickableAndStill) {
    build(1, false);
    for (eng::GameObject* p : pieces) p->setActive(false);  // collected
    lure->trozoPick = 3;
    // The spots are children of the lure and move with it: height 0.55 with a local -0.45 gives
    // the 0.1 checked below, and spot 2 lands at x = 11.
    lure->transform().setPosition({10, 0.55f, 10});  // where the doll broke
    lure->Reagrupar();
    EXPECT_EQ(lure->trozoPick, 0);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        SCOPED_TRACE(k);
        eng::GameObject* p = pieces[k];
        EXPECT_TRUE(p->activeSelf());
        EXPECT_EQ(p->layer(), SoloLure::kPickupLayer);
        EXPECT_FALSE(p->getComponent<eng::BoxCollider>()->isTrigger);
        EXPECT_TRUE(p->getComponent<eng::Rigidbody>()->kinematic());
        // The fifth piece has no spot to compare with, but it must still come back active, solid
        // and kinematic like the others.
        if (k < 4) {
            EXPECT_NEAR(p->transform().position().x, 10.0f + 0.5f * static_cast<float>(k), 1e-4f);
            EXPECT_NEAR(p->transform().position().y, 0.1f, 1e-4f);
        }
    }
    EXPECT_TRUE(traced("piece 4 ('P4') has no posRoto spot")) << "a missing spot is named";
}
