// The play operations on the sewer hunter's own animator controller: each
// arms its trigger alone, sets the animator's pace, and the controller has a
// state the trigger leads to.

#include <gtest/gtest.h>

#include <string>

#include "enemies/enemy_ai.h"
#include "engine/anim/animator.h"
#include "engine/scene/basic_components.h"
#include "engine/scene/world.h"
#include "test_world.h"

namespace corvalt::test {
namespace {

using corvalt::EnemyAI;

// Serves both to arm the triggers before a row and to check them after it, so a trigger added to
// the controller but not here would go unchecked.
const char* const kTriggers[] = {"andando", "correr", "atacar", "aturdido", "enPose",
                                 "abrir",   "risas",  "patada", "electrocuta"};

TEST(HunterAnimation, EachPlayOperationArmsOnlyItsTrigger) {
    TestWorld w;
    EnemyAI* hunter = nullptr;
    // The lambda fills hunter by reference while the scene loads. A failed ASSERT inside it leaves
    // just the lambda, so hunter stays null and the check after the load stops the test.
    w->addSceneBuilder("AnimScene", [&hunter](eng::World& world, eng::Scene&) {
        eng::GameObject* t = world.instantiate("templates/SewerHunter");
        ASSERT_NE(t, nullptr);
        t->getComponent<eng::EventTimer>()->setEnabled(false);  // no activation here
        hunter = t->child("Hunter")->getComponent<EnemyAI>();
    });
    ASSERT_TRUE(w.load("AnimScene"));
    ASSERT_NE(hunter, nullptr);
    eng::Animator* animator = hunter->animator.get();
    ASSERT_NE(animator, nullptr);

    struct Case {
        const char* op;
        void (EnemyAI::*play)();
        int stateBefore;
        const char* trigger;
        float speed;  // < 0: left as it was
        const char* state;
        int stateAfter;
    };
    // PlayWalkAnim appears twice because its pace depends on the state: from enPose it sets 1.6,
    // on patrol it leaves the 0.5 set below.
    const Case cases[] = {
        {"PlayIdleAnim", &EnemyAI::PlayIdleAnim, EnemyAI::enPatrol, "enPose", 1, "Idle", EnemyAI::enPatrol},
        {"PlayWalkAnim", &EnemyAI::PlayWalkAnim, EnemyAI::enPose, "andando", 1.6f, "Walk", EnemyAI::enPose},
        {"PlayWalkAnim on patrol", &EnemyAI::PlayWalkAnim, EnemyAI::enPatrol, "andando", -1, "Walk",
         EnemyAI::enPatrol},
        {"PlayRunAnim", &EnemyAI::PlayRunAnim, EnemyAI::enPersecucion, "correr", 1.1f, "Run", EnemyAI::enPersecucion},
        {"PlayShootAnim", &EnemyAI::PlayShootAnim, EnemyAI::enAtacar, "atacar", -1, "Attack", EnemyAI::enAtacar},
        {"PlayOpenAnim", &EnemyAI::PlayOpenAnim, EnemyAI::enPatrol, "abrir", 2, "Open", EnemyAI::enAbriendo},
        {"PlayRisas", &EnemyAI::PlayRisas, EnemyAI::enReset, "risas", 1, "Laugh", EnemyAI::enReset},
        {"PlayKick", &EnemyAI::PlayKick, EnemyAI::enReset, "patada", 1, "Kick", EnemyAI::enReset},
        {"PlayAturdido", &EnemyAI::PlayAturdido, EnemyAI::enPatrol, "aturdido", 1, "Stunned", EnemyAI::enReset},
        {"PlayInvestigar", &EnemyAI::PlayInvestigar, EnemyAI::enPatrol, "andando", 1, "Walk", EnemyAI::enInvestigar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        // Every trigger armed, so the operation has to reset the others.
        for (const char* t : kTriggers) animator->setTrigger(t);
        // No row expects 0.5, so finding it afterwards shows that the operation left the pace
        // alone.
        animator->speed = 0.5f;
        hunter->estado = c.stateBefore;
        // Cleared so that the stun check below can't pass on a value left by an earlier row.
        hunter->isCinematica = false;
        (hunter->*c.play)();
        // Both sides are bools: in the abrir row, abrir must be set and the other eight must be
        // clear. This is read before any step, while the trigger is still waiting to be used.
        for (const char* t : kTriggers) EXPECT_EQ(animator->isTriggerSet(t), std::string(t) == c.trigger) << t;
        EXPECT_FLOAT_EQ(animator->speed, c.speed < 0 ? 0.5f : c.speed);
        EXPECT_EQ(hunter->estado, c.stateAfter);
        if (c.play == &EnemyAI::PlayAturdido) {
            EXPECT_TRUE(hunter->isCinematica) << "the stun hands the hunter to a scripted moment";
        }
        // At a common pace the half second covers the same stretch of animation in all rows;
        // without this the rows that leave the pace alone would run at 0.5.
        animator->speed = 1;
        w.stepSeconds(0.5);
        EXPECT_EQ(animator->currentStateName(), c.state);
    }

    // The run animation is not replayed by a hunter whose last door was
    // taken mid-chase.
    for (const char* t : kTriggers) animator->resetTrigger(t);
    // With the triggers cleared first, correr can be set here by PlayRunAnim alone.
    hunter->prevState = EnemyAI::enPersecucion;
    hunter->PlayRunAnim();
    EXPECT_FALSE(animator->isTriggerSet("correr"));
}

}  // namespace
}  // namespace corvalt::test
