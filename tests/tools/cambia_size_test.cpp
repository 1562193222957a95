// The throwable tools' size and landing report: the drop's scale and
// layers, each kind's report to the switcher and the director, the lure's
// repeating reports.

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/collider.h"
#include "engine/scene/world.h"
#include "game/game_gestor.h"
#include "game/ges_switch_lv.h"
#include "test_world.h"
#include "tools/cambia_size.h"

using corvalt::CambiaSize;
using corvalt::GesSwitchLV;
using corvalt::test::TestWorld;

namespace {

// Each case builds a scene in code with a switcher, a director and one tool, calls the tool's
// methods directly, and reads the outcome from its transform and layer, the flags on the switcher
// and director, and the log. build() has to come first, because it fills the tool and sw pointers.
// Delayed effects are reached by stepping the world.
class CambiaSizeTest : public ::testing::Test {
protected:
    TestWorld w;
    CambiaSize* tool = nullptr;
    GesSwitchLV* sw = nullptr;

    void build() {
        w->addSceneBuilder("Tools", [this](eng::World& world, eng::Scene&) {
            world.createObject("Switcher").addComponent<GesSwitchLV>();
            world.createObject("Director").addComponent<GameGestor>();
            eng::GameObject& o = world.createObject("Tool");
            o.transform().setPosition({1, 0.2f, 2});
            // Disabled at the start, so that finding mibox enabled after AvisaPosicion() means the
            // landing turned it on.
            o.addComponent<eng::BoxCollider>().setEnabled(false);
            tool = &o.addComponent<CambiaSize>();
            tool->pickSize = 0.5f;
            tool->dropSize = 2.0f;
        });
        ASSERT_TRUE(w.load("Tools"));
        sw = GesSwitchLV::Instance;
        ASSERT_NE(sw, nullptr);
        // Drops what loading wrote, so that lines() counts only what the case itself causes.
        w.logged().clear();
    }
    // Counts matching log lines; a line that holds the text twice still counts once.
    int lines(const std::string& text) {
        int n = 0;
        for (const auto& l : w.logged().lines())
            if (l.text.find(text) != std::string::npos) ++n;
        return n;
    }
};

}  // namespace

TEST_F(CambiaSizeTest, ADroppedToolTakesItsGroundSizeAndIsPickableAQuarterSecondLater) {
    build();
    tool->PickSize();
    EXPECT_FLOAT_EQ(tool->transform().localScale().x, 0.5f);
    tool->transform().setRotation(eng::fromEuler({0, 45, 0}));
    tool->DropSize();
    EXPECT_FLOAT_EQ(tool->transform().localScale().y, 2.0f);
    EXPECT_EQ(tool->gameObject().layer(), CambiaSize::kDroppedLayer);
    w.stepSeconds(0.3);
    EXPECT_EQ(tool->gameObject().layer(), CambiaSize::kPickupLayer);
}

TEST_F(CambiaSizeTest, EachToolReportsItsLandingToItsOwner) {
    struct Case {
        const char* name;
        bool lure, mask, rat;
    };
    for (const Case& c : {Case{"lure", true, false, false}, Case{"mask", false, true, false},
                          Case{"rat", false, false, true}}) {
        SCOPED_TRACE(c.name);
        build();
        // The flags start opposite to what a landing leaves. For the lure, lureDoll goes from true
        // to false and lureInPose from false to true, while the mask's pair must stay as set here.
        sw->lureDoll = true;
        sw->MaskHunter = true;
        sw->lureInPose = sw->MaskTirada = false;
        tool->soyLure = c.lure;
        tool->soyMask = c.mask;
        tool->soyRat = c.rat;
        tool->AvisaPosicion();
        EXPECT_TRUE(tool->mibox->enabled());
        EXPECT_EQ(sw->lureInPose, c.lure);
        EXPECT_EQ(sw->lureDoll, !c.lure);
        EXPECT_EQ(tool->gameObject().compareTag("LureDoll"), c.lure);
        // The position is the one given in build(), written with two decimals.
        EXPECT_EQ(lines("LureToEnemy (1.00, 0.20, 2.00)"), c.lure ? 1 : 0);
        if (c.lure) {
            EXPECT_FLOAT_EQ(sw->lureSave_z, 2.0f);
        }
        EXPECT_EQ(sw->MaskTirada, c.mask);
        EXPECT_EQ(sw->MaskHunter, !c.mask);
        EXPECT_EQ(GameGestor::Instance->puedoCtrlRat, c.rat) << "the rat offers its remote control";
    }
}

TEST_F(CambiaSizeTest, TheLureRepeatsItsReportEveryTwoSecondsUntilCancelled) {
    build();
    tool->soyLure = true;
    tool->AvisaSiempre();
    // Reports at 2 s and 4 s make two; a report at the call itself would make three.
    w.stepSeconds(4.5);
    EXPECT_EQ(lines("LureToEnemy"), 2);
    tool->CancelAviso();
    EXPECT_EQ(lines("no me mandeas"), 1);
    // Long enough for two more reports, so an unchanged count shows the repeat has stopped.
    w.stepSeconds(4.5);
    EXPECT_EQ(lines("LureToEnemy"), 2);
}
