// The game-over cinematic's material animator: the start values, the
// sphere's step to 1 and the river's 10 s blend.

#include <gtest/gtest.h>

#include "enemies/game_over_cine.h"
#include "test_world.h"

namespace corvalt::test {
namespace {

TEST(GameOverCine, SignalsSetAndBlendTheColourChange) {
    TestWorld w;
    GameOverCine* cine = nullptr;
    w->addSceneBuilder("Cine", [&cine](eng::World& world, eng::Scene&) {
        cine = &world.createObject("Cine").addComponent<GameOverCine>();
    });
    ASSERT_TRUE(w.load("Cine"));
    EXPECT_EQ(cine->shader(GameOverCine::Cascada), "AFS_CascadaMix");
    EXPECT_EQ(cine->shader(GameOverCine::Rio), "AFS_CascadaDisplacedMix");
    EXPECT_EQ(cine->shader(GameOverCine::Esfera), "AFS_EsferaMix");
    for (auto s : {GameOverCine::Cascada, GameOverCine::Rio, GameOverCine::Esfera})
        EXPECT_EQ(cine->colorChange(s), 0.0f);
    // One call moves all three values to 1, not just the sphere's.
    cine->CambiaEsfera();
    for (auto s : {GameOverCine::Cascada, GameOverCine::Rio, GameOverCine::Esfera})
        EXPECT_EQ(cine->colorChange(s), 1.0f);
    // All three stand at 1 here, so the 0 for the river and the value below 1 for the sphere show
    // that these two calls bring them down again.
    cine->CambiaCascada();
    cine->CambiaRio();
    w.stepSeconds(2);
    const float early = cine->colorChange(GameOverCine::Esfera);
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, 1.0f);
    EXPECT_EQ(cine->colorChange(GameOverCine::Rio), 0.0f) << "the blend is the sphere's alone";
    // 2 + 8.1 = 10.1 s, a little past the blend's 10 s, so rounding in the summed frame times
    // can't leave the value short of 1.
    w.stepSeconds(8.1);
    EXPECT_EQ(cine->colorChange(GameOverCine::Esfera), 1.0f);
}

}  // namespace
}  // namespace corvalt::test
