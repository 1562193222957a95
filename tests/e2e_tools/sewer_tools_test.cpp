// The real sewer at difficulty 2 with the player's tools: the lure doll made
// from its pieces with the daily prize, thrown where the hunter sees it from
// its beat, kicked apart and its pieces taken again; a stick of dynamite
// thrown at the chasing hunter, which is knocked out, revives after its time
// and patrols again; and the gallery's marks, which fly the hunter up a
// floor and drop it down again.

#include "map_play.h"

#include "enemies/enemy_ai.h"
#include "engine/nav/nav_agent.h"
#include "tools/solo_lure.h"

namespace corvalt::test {
namespace {

using eng::Vec2;
using eng::Vec3;

constexpr Vec2 kDropButton{1280 - 280, 270};

class SewerTools : public MapPlay {
protected:
    EnemyAI* hunter = nullptr;

    void enter(bool lurePrize) {
        SavedKeys(w.world()).set(keys::lureInstant, lurePrize ? 1 : 0);
        arrive("2StSewer", 1);
        eng::GameObject* h = w->find("SewerHunter/Hunter");
        ASSERT_NE(h, nullptr);
        hunter = h->getComponent<EnemyAI>();
    }

    // The hunter walks back and forth between two points, out of the way.
    void patrolBetween(const Vec3& a, const Vec3& b) {
        eng::GameObject& pa = w->createObject("TestPointA");
        pa.transform().setPosition(a);
        eng::GameObject& pb = w->createObject("TestPointB");
        pb.transform().setPosition(b);
        hunter->sitioPatrol = {eng::Ref<eng::GameObject>(&pa), eng::Ref<eng::GameObject>(&pb)};
        hunter->destPoint = 1;
        hunter->agent->warp(a);
        hunter->transform().setPosition(a + Vec3{0, 0.95f, 0});
        hunter->ResetPatrol();
    }

    // Walks up to a piece (as near as the player would stand) and takes it.
    bool takePiece(eng::GameObject* piece) {
        const Vec3 p = piece->transform().position();
        placePlayer({p.x, 1, p.z - 1.0f});
        lookAt(p);
        if (looked() != piece) {
            ADD_FAILURE() << "not looking at " << piece->name() << " but at "
                          << (looked() ? looked()->name() : std::string("nothing"));
            return false;
        }
        tap("Interact");
        w.step(6);
        return true;
    }
};

TEST_F(SewerTools, TheLureMadeFromItsPiecesDrawsTheHunterWhichKicksItApartForThePiecesToBeTakenAgain) {
    enter(true);
    // The hunter keeps to the tunnel's north end while the pieces are found.
    patrolBetween({0, 0, 32}, {0, 0, 42});
    eng::GameObject* pieces = w->find("LurePieces");
    ASSERT_NE(pieces, nullptr);
    SoloLure* lure = pieces->getComponent<SoloLure>();
    for (int k = 0; k < 5; ++k) {
        ASSERT_TRUE(takePiece(lure->partes[k].get()));
        EXPECT_TRUE(traced("trace tools: lure piece " + std::to_string(k + 1)));
        EXPECT_FALSE(lure->partes[k]->activeSelf()) << "a piece is collected, not carried";
    }
    EXPECT_TRUE(lure->MakingLure) << "the fifth piece with the prize starts the doll";
    EXPECT_EQ(manager->state(), eInteractionState::SUSPENDED) << "the player is held while it is made";
    eng::GameObject* doll = manager->lureDoll.get();
    ASSERT_NE(doll, nullptr);
    ASSERT_TRUE(stepUntil([&] { return manager->getHeldObject() == doll; }, 3)) << dump();
    EXPECT_TRUE(traced("trace tools: the lure is made"));
    EXPECT_EQ(manager->state(), eInteractionState::FREE);

    // Thrown down the tunnel's mouth, where the hunter sees it from its beat.
    placePlayer({0, 1, 3});
    lookAt({0, 0.6f, 9});
    touchTap(kDropButton);
    ASSERT_TRUE(stepUntil([&] { return traced("trace tools: LureSeen sees the lure"); }, 4)) << dump();
    EXPECT_TRUE(GesSwitchLV::Instance->lureInPose);
    EXPECT_TRUE(traced("trace hunters: Hunter sees the lure"));
    // Out of the tunnel's line while the hunter comes.
    placePlayer({-4, 1, -4});
    ASSERT_TRUE(stepUntil([&] { return traced("trace hunters: Hunter reaches the lure"); }, 25)) << dump();
    const Vec3 at = doll->transform().position();
    EXPECT_LT(eng::horizontalDistance(hunter->transform().position(), at), 1.3f);
    EXPECT_FALSE(traced("trace hunters: Hunter kicks the lure apart")) << "not before its wait";
    w.stepSeconds(24);
    EXPECT_FALSE(traced("trace hunters: Hunter kicks the lure apart"));
    ASSERT_TRUE(stepUntil([&] { return traced("trace hunters: Hunter kicks the lure apart"); }, 4));
    EXPECT_FALSE(doll->activeSelf());
    EXPECT_TRUE(traced("trace tools: the lure's pieces lie scattered again"));
    for (const auto& p : lure->partes) {
        ASSERT_TRUE(p->activeSelf());
        EXPECT_LT(eng::horizontalDistance(p->transform().position(), at), 1.2f) << "scattered where it broke";
        EXPECT_LT(p->transform().position().y, 0.4f) << "lying on the floor";
    }
    // Back on its beat once the kick is over.
    ASSERT_TRUE(stepUntil([&] { return hunter->estado == EnemyAI::enPatrol; }, 4)) << hunter->estado;

    // Gone up the tunnel, it leaves the pieces to be taken again.
    ASSERT_TRUE(stepUntil([&] { return hunter->transform().position().z > 24; }, 30));
    ASSERT_TRUE(takePiece(lure->partes[0].get()));
    EXPECT_EQ(lure->trozoPick, 1);
    EXPECT_EQ(count("trace tools: lure piece 1"), 2);
}

TEST_F(SewerTools, WithoutThePrizeTheFivePiecesWaitForTheCraftingCharacter) {
    enter(false);
    patrolBetween({0, 0, 32}, {0, 0, 42});
    SoloLure* lure = w->find("LurePieces")->getComponent<SoloLure>();
    for (int k = 0; k < 5; ++k) ASSERT_TRUE(takePiece(lure->partes[k].get()));
    EXPECT_EQ(lure->trozoPick, 5);
    w.stepSeconds(3);
    EXPECT_FALSE(lure->MakingLure);
    EXPECT_FALSE(traced("trace tools: making the lure"));
    EXPECT_EQ(manager->getHeldObject(), nullptr);
}

TEST_F(SewerTools, DynamiteThrownAtTheChasingHunterKnocksItOutUntilItRevivesAndPatrolsAgain) {
    enter(false);
    eng::GameObject* stick = w->find("DynamiteCrate/Dinamita1");
    ASSERT_NE(stick, nullptr);
    patrolBetween({0, 0, 32}, {0, 0, 42});
    placePlayer({-1.5f, 1, -4.3f});
    lookAt(stick->transform().position());
    ASSERT_EQ(looked(), stick);
    tap("Interact");
    ASSERT_EQ(manager->getHeldObject(), stick);

    // Seen in the tunnel, the player waits for the hunter to come for him.
    placePlayer({0, 1, 25});
    lookAt({0, 1.0f, 32});
    ASSERT_TRUE(stepUntil([&] { return hunter->estado == EnemyAI::enPersecucion; }, 20)) << dump();
    ASSERT_TRUE(stepUntil(
        [&] { return eng::horizontalDistance(hunter->transform().position(), player->transform().position()) < 9.0f; },
        10));
    // Already facing it: the stick lands some 6 m ahead, in the hunter's way.
    touchTap(kDropButton);
    ASSERT_TRUE(stepUntil([&] { return traced("trace tools: Dinamita1 goes off"); }, 3)) << dump();
    ASSERT_TRUE(stepUntil([&] { return traced("trace hunters: Hunter knocked out by dynamite"); }, 2)) << dump();
    EXPECT_FALSE(stick->activeSelf()) << "the stick is used up";
    EXPECT_EQ(count("trace lives:"), 0) << "the blast did not reach the player";
    EXPECT_TRUE(hunter->resbalando);
    EXPECT_FALSE(GesSwitchLV::Instance->bossDead) << "a hunter knocked out is not the final boss dead";

    // Out of its way while it lies there: 13 s at this difficulty, 2.2 s to get up.
    placePlayer({-4, 1, -4});
    w.stepSeconds(12.5);
    EXPECT_FALSE(traced("trace hunters: Hunter revives"));
    ASSERT_TRUE(stepUntil([&] { return traced("trace hunters: Hunter revives"); }, 3.5)) << dump();
    EXPECT_FALSE(hunter->resbalando);
    const Vec3 here = hunter->transform().position();
    w.stepSeconds(6);
    EXPECT_GT(eng::horizontalDistance(hunter->transform().position(), here), 2.0f) << "on its rounds again";
    EXPECT_EQ(count("trace lives:"), 0);
}

TEST_F(SewerTools, TheGallerysMarksFlyTheHunterUpAFloorAndDropItDownAgain) {
    enter(false);
    // Sent to look at a point by the gallery's mark, it walks into the mark.
    eng::GameObject& spot = w->createObject("ByTheGallery");
    spot.transform().setPosition({4.5f, 0, 60.2f});
    hunter->agent->warp({0, 0, 50});
    hunter->transform().setPosition({0, 0.95f, 50});
    hunter->PuntoInvestigo(&spot);
    ASSERT_TRUE(stepUntil([&] { return traced("trace hunters: Hunter flies up a floor"); }, 15)) << dump();
    w.stepSeconds(2.8);
    EXPECT_TRUE(hunter->pisoUno);
    EXPECT_NEAR(hunter->transform().position().y, 3.35f, 0.15f) << "on the gallery";
    EXPECT_NEAR(hunter->transform().position().x, 6.2f, 0.2f);
    // Its next rounds take it to the gallery's edge, and down.
    hunter->ResetPatrol();
    ASSERT_TRUE(stepUntil([&] { return traced("trace hunters: Hunter drops down a floor"); }, 20)) << dump();
    w.stepSeconds(2.8);
    EXPECT_FALSE(hunter->pisoUno);
    EXPECT_NEAR(hunter->transform().position().y, 0.95f, 0.15f) << "back on the cistern's floor";
}

}  // namespace
}  // namespace corvalt::test
