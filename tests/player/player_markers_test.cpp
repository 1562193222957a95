// The player's marker, its spawn point, ragdoll parts in level files, and the
// footstep a walk on the movement keys starts with.

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "player/keli_player.h"
#include "spine_scene.h"

namespace corvalt::test {
namespace {

using eng::Vec3;

// The second marker joins only after finish(), when the scene's own player already holds
// KeliPlayer::Instance. One step is enough for the newcomer to log and vanish, so it is looked up
// by name afterwards, not through `other`.
TEST(KeliPlayer, ASecondMarkerSaysRepeAndGoes) {
    SpineScene s;
    s.finish();
    eng::GameObject& other = s.w.make("OtherPlayer");
    other.addComponent<KeliPlayer>();
    s.w.step();
    EXPECT_TRUE(s.w.logged().contains("Repe."));
    EXPECT_EQ(s.w->find("OtherPlayer"), nullptr);
    EXPECT_EQ(KeliPlayer::Instance, s.keli);
    EXPECT_EQ(findPlayerObject(s.w.world()), s.player);
}

TEST(PlayerStart, StartsAtItsFirstSpotAndCarriesThePlayerToTheOthers) {
    SpineScene s;
    auto spot = [&](const char* name, Vec3 p) -> eng::GameObject& {
        eng::GameObject& o = s.w.make(name);
        o.transform().setPosition(p);
        return o;
    };
    // The spots are assigned before finish(), because the start is expected at posInicial as soon
    // as the scene is up.
    eng::GameObject& start = s.w.make("PlayerStart");
    auto& ps = start.addComponent<PlayerStart>();
    ps.posInicial = &spot("Inicial", {1, 1, 1});
    ps.posSewerDead = &spot("SewerDead", {2, 1, 2});
    ps.posRecepcion = &spot("Recepcion", {3, 1, 3});
    ps.posEnfermo = &spot("Enfermo", {4, 1, 4});
    s.finish();
    EXPECT_EQ(start.transform().position(), Vec3(1, 1, 1));
    const Vec3 player = s.player->transform().position();

    ps.CambiaPosicion(ps.posSewerDead.get());
    EXPECT_EQ(start.transform().position(), Vec3(2, 1, 2));
    EXPECT_EQ(s.player->transform().position(), player) << "only the spawn point moves";

    // Each row's target differs from where the row before left the start, beginning at (2, 1, 2),
    // so a method that moved nothing would fail its own row.
    const std::pair<void (PlayerStart::*)(), Vec3> table[] = {
        {&PlayerStart::Prision, {3, 1, 3}}, {&PlayerStart::Enfermos, {4, 1, 4}}, {&PlayerStart::NoEnfermo, {1, 1, 1}}};
    for (const auto& [move, where] : table) {
        (ps.*move)();
        EXPECT_EQ(start.transform().position(), where);
        EXPECT_EQ(s.player->transform().position(), where);
    }
}

// Holds ragdoll parts, as the enemies do.
class RagdollHolder : public eng::Component {
public:
    // Exposes `parts` under the name the level files use, so loading can fill the list.
    static void describe(eng::TypeBuilder<RagdollHolder>& t) { t.field("parts", &RagdollHolder::parts); }
    std::vector<RagDollElement> parts;
};

TEST(RagDollElement, LevelFilesNameTheObjectsOfTheBodies) {
    SpineWorld w(std::filesystem::path(CORVALT_TEST_FIXTURES) / "spine/project", 1);
    // The type has to be registered before load(), as the level names it as a component of Body.
    w.registry().add<RagdollHolder>("RagdollHolder");
    ASSERT_TRUE(w.load("Ragdoll"));
    auto* holder = w->find("Body")->getComponent<RagdollHolder>();
    ASSERT_EQ(holder->parts.size(), 2u);
    EXPECT_EQ(holder->parts[0].rigidbody.get(), w->find("Body/Arm")->getComponent<eng::Rigidbody>());
    EXPECT_EQ(holder->parts[1].rigidbody.get(), w->find("Body/Leg")->getComponent<eng::Rigidbody>());

    // An object without a Rigidbody fails the whole load, and the message gives the level, the
    // object, the field with its index, and the path.
    EXPECT_FALSE(w.load("RagdollBroken"));
    EXPECT_TRUE(w.logged().contains("levels/RagdollBroken.json: Body: RagdollHolder.parts[1]: 'Body/Leg' has no Rigidbody"));
}

TEST(PlayerKeys, AWalkOnTheMovementKeysStartsWithAFootstep) {
    SpineScene s;
    s.cp->walkPiedra = "piedra";
    s.cp->tipoSuelo = 2;
    s.cp->enableMovementSounds = true;
    s.finish();
    s.unfreeze();
    // These steps pass with no button held, so the walk can only start from the press below.
    s.w.step(5);
    s.w.press("Vertical");  // the named button a movement key holds
    s.w.step(2);
    EXPECT_TRUE(s.cp->movementStarted);
    EXPECT_EQ(s.w.audio().played("piedra"), 1);
    // The start plays its footstep at once and sets the next one a full stepInterval along, so the
    // single sound counted is the start's own.
    EXPECT_FLOAT_EQ(s.cp->nextStepInCycle, s.cp->stepInterval);
    s.w.press("Horizontal");  // a second key while walking: no second start
    s.w.step(2);
    EXPECT_EQ(s.w.audio().played("piedra"), 1);
    // Either button alone keeps the walk going, so both must go up before a new start can sound.
    s.w.release("Vertical");
    s.w.release("Horizontal");
    s.w.step(2);
    EXPECT_FALSE(s.cp->movementStarted);
    s.w.press("Horizontal");
    s.w.step(2);
    EXPECT_EQ(s.w.audio().played("piedra"), 2);
}

}  // namespace
}  // namespace corvalt::test
