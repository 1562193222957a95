// A playable map started on its own, as `corvalt run --scene NAME` starts
// it: the runner builds the level switcher the map expects, and the map's
// arrival runs as if the player had travelled there (its cinematic plays
// and the night lets the player go). Scenes that are no map are left alone.

#include <gtest/gtest.h>

#include <string>

#include "app/scene_start.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "game/game_gestor.h"
#include "game/ges_switch_lv.h"
#include "game/ges_time_line.h"
#include "player/control_player.h"
#include "test_world.h"

namespace corvalt::test {
namespace {

struct Alone {
    const char* scene;
    int cinematic;
};

class StartedAlone : public ::testing::TestWithParam<Alone> {};

TEST_P(StartedAlone, ArrivalRunsAndReleasesThePlayer) {
    TestWorld w;
    ASSERT_EQ(GesSwitchLV::Instance, nullptr);
    auto load = app::startScene(w.world(), GetParam().scene);
    w.step();
    ASSERT_TRUE(load->isDone && !load->failed);
    ASSERT_NE(GesSwitchLV::Instance, nullptr) << "the runner built the switcher";
    EXPECT_TRUE(GesSwitchLV::Instance->mCanvas->enabled()) << "behind its loading screen";
    ControlPlayer* player = w->find("ControlPlayer")->getComponent<ControlPlayer>();
    ASSERT_NE(player, nullptr);

    bool cinematicSeen = false;
    bool released = false;
    for (int frame = 0; frame < 30 * 60 && !released; ++frame) {
        w.step();
        GameGestor* director = GameGestor::Instance;
        ASSERT_NE(director, nullptr);
        if (GesTimeLine* cine = director->camTrailer.get(); cine && cine->viendoCine)
            cinematicSeen = cinematicSeen || cine->currentVideo == GetParam().cinematic;
        released = cinematicSeen && !director->enCinematica && !player->playerFrozen;
    }
    EXPECT_TRUE(cinematicSeen) << "the arrival cinematic " << GetParam().cinematic << " played";
    EXPECT_TRUE(released) << "the night let the player go";
    EXPECT_EQ(w->activeScene().name(), GetParam().scene) << "no travel to the menu";
    EXPECT_EQ(GesSwitchLV::Instance->vidasGlobal, 1);
}

INSTANTIATE_TEST_SUITE_P(Maps, StartedAlone,
                         ::testing::Values(Alone{"2StSewer", 1}, Alone{"3StBase", 9}, Alone{"6STWeapon", 6}),
                         [](const ::testing::TestParamInfo<Alone>& p) { return std::string(p.param.scene); });

TEST(StartedAloneScenes, NoSwitcherForScenesThatAreNoMapNorForTheLoadingScene) {
    for (const char* course : {"InteractionRoom", "Playground"}) {
        TestWorld w;
        auto load = app::startScene(w.world(), course);
        w.step(3);
        EXPECT_EQ(GesSwitchLV::Instance, nullptr) << course << ": no map (no director, or one of map 0)";
    }
    TestWorld w;
    auto load = app::startScene(w.world(), "0Carga");
    w.step(3);
    ASSERT_NE(GesSwitchLV::Instance, nullptr);
    EXPECT_EQ(w->findObjectsOfType<GesSwitchLV>(true).size(), 1u) << "the loading scene's own switcher only";
}

}  // namespace
}  // namespace corvalt::test
