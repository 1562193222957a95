// The boss machines: what loading a machine file reports, the tick's order
// (actions, then every transition, the last switch winning), the stay
// sentinel and the countdown that adds one frame per tick.

#include <gtest/gtest.h>

#include <string>

#include "boss_fixture.h"
#include "enemies/boss_actions.h"
#include "engine/level/problems.h"

namespace corvalt::test {
namespace {

eng::Json machineJson(const std::string& states, const std::string& extra = "") {
    return eng::Json::parse(R"({ "asset": "BossMachine", "entry": "A", "remain": "Stay",
        "named": { "stPatrol": "A" },
        "actions": { "Stand": { "type": "PoseAction" } },
        "decisions": { "Yes": { "type": "ActiveStateDecision" }, "Wait": { "type": "WaitDecision" } }, )" +
                            extra + R"( "states": { "Stay": {}, )" + states + "} }");
}

std::string load(const eng::Json& j) {
    eng::Problems problems;
    eng::ReadContext ctx;
    ctx.problems = &problems;
    ctx.file = "data/bosses/t.json";
    BossMachine::load(j, ctx);
    return problems.text();
}

TEST(BossMachine, LoadingReportsWhatWouldBreakABoss) {
    struct Case {
        const char* name;
        std::string states;
        std::string extra;
        const char* expect;  // empty: loads clean
    };
    const Case cases[] = {
        {"clean",
         R"("A": { "actions": ["Stand"], "transitions": [ { "decision": "Yes", "true": "B", "false": "Stay" } ] }, "B": {})",
         "", ""},
        {"missing state",
         R"("A": { "transitions": [ { "decision": "Yes", "true": "Nowhere", "false": "Stay" } ] })", "",
         "transition to a missing state"},
        {"unknown action type", R"("A": {})", R"("actions": { "Fly": { "type": "FlyAction" } },)",
         "unknown action type 'FlyAction'"},
        {"unknown decision type", R"("A": {})", R"("decisions": { "Guess": { "type": "GuessDecision" } },)",
         "unknown decision type 'GuessDecision'"},
        {"unreachable state", R"("A": {}, "Lost": {})", "", "states.Lost: no transition reaches this state"},
        {"named state need not be reached", R"("A": {}, "C": {})", R"("named": { "stCinema": "C" },)", ""},
        {"unknown action name", R"("A": { "actions": ["Nope"] })", "", "no action named"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A later key wins in the parsed object, so extra entries replace the base ones.
        eng::Json j = machineJson(c.states);
        if (!c.extra.empty()) {
            const eng::Json more = eng::Json::parse("{" + c.extra.substr(0, c.extra.size() - 1) + "}");
            for (const auto& [k, v] : more.items()) j[k] = v;
        }
        const std::string text = load(j);
        if (std::string(c.expect).empty())
            EXPECT_EQ(text, "");
        else
            EXPECT_NE(text.find(c.expect), std::string::npos) << text;
        if (!text.empty()) {
            EXPECT_NE(text.find("data/bosses/t.json"), std::string::npos) << "names the file";
        }
    }
}

TEST(BossMachine, ShippedMachineIsOneSharedObject) {
    TestWorld w;
    eng::ReadContext ctx;
    eng::Problems problems;
    ctx.problems = &problems;
    auto a = w.levels().assets().load<BossMachine>("data/bosses/stalker.json", ctx);
    auto b = w.levels().assets().load<BossMachine>("data/bosses/stalker.json", ctx);
    ASSERT_TRUE(a) << problems.text();
    EXPECT_EQ(a.get(), b.get());
    for (const char* role : kNamedStates) EXPECT_NE(a->named(role), nullptr) << role;
    EXPECT_NE(a->managerState("chased"), nullptr);
    EXPECT_NE(a->managerState("atttak"), nullptr);
    for (int d = 0; d < 4; ++d) EXPECT_NE(a->statsFor(d), nullptr) << d;
    EXPECT_EQ(a->statsFor(4), nullptr);
}

class BossTick : public BossTest {};

// A machine built for the tick: from A, two decisions that both hold, to B then C.
TEST_F(BossTick, EveryTransitionRunsAndTheLastSwitchWins) {
    BossSetup s;
    s.withPlayer = false;
    build(s);
    eng::ReadContext ctx;
    eng::Problems problems;
    ctx.problems = &problems;
    auto m = BossMachine::load(machineJson(R"(
        "A": { "transitions": [ { "decision": "Yes", "true": "B", "false": "Stay" },
                                { "decision": "Yes", "true": "C", "false": "Stay" } ] },
        "B": { "transitions": [ { "decision": "Yes", "true": "Stay", "false": "A" } ] },
        "C": { "transitions": [ { "decision": "Wait", "true": "Stay", "false": "A" } ] })"),
                               ctx);
    ASSERT_TRUE(problems.empty()) << problems.text();
    boss->UsaMaquina(m);
    boss->currentState = m->state("A");
    boss->Tick();
    EXPECT_EQ(boss->stateName(), "C") << "no early exit after the first switch";
    // B's decision holds, its true side is the stay sentinel: B stays.
    boss->currentState = m->state("B");
    boss->stateTimeElapsed = 5;
    boss->Tick();
    EXPECT_EQ(boss->stateName(), "B");
    EXPECT_EQ(boss->stateTimeElapsed, 5) << "staying is no transition: the countdown goes on";
    // C's false side is another state: the failing decision switches every tick.
    boss->waitInPose = 10;
    boss->currentState = m->state("C");
    boss->Tick();
    EXPECT_EQ(boss->stateName(), "A");
    EXPECT_EQ(boss->stateTimeElapsed, 0);
}

TEST_F(BossTick, CountdownAddsOneFramePerTick) {
    BossSetup s;
    s.withPlayer = false;
    build(s);
    boss->TransitionToState(boss->stPatrol);
    // At the fixed 60 frames a second, 3 s of countdown take 180 checks,
    // 18 s of play at one check per 0.1 s tick.
    int checks = 0;
    while (!boss->CheckIfCountDownElapsed(3.0f) && checks < 1000) ++checks;
    // (Summed in single precision, the 180th frame falls a hair short of 3.)
    EXPECT_NEAR(checks + 1, 180, 1);
    boss->TransitionToState(boss->stPose);
    EXPECT_EQ(boss->stateTimeElapsed, 0) << "every transition resets it";
}

TEST_F(BossTick, DifficultyPicksStatsAndSight) {
    struct Case {
        int dificil;
        const char* stats;
        bool puedeVer;
    };
    const Case cases[] = {{0, "Easy", false}, {1, "Normal", true}, {2, "Hard", true}, {3, "Nightmare", true}};
    BossSetup s;
    s.withPlayer = false;
    build(s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dificil);
        boss->AjustaDificultad(c.dificil);
        EXPECT_EQ(boss->enemyStats->name, c.stats);
        EXPECT_EQ(boss->puedeVer, c.puedeVer);
    }
    const EnemyStats* before = boss->enemyStats;
    boss->AjustaDificultad(4);
    EXPECT_EQ(boss->enemyStats, before) << "difficulty 4 keeps the stats set on the object";
}

TEST_F(BossTick, EnteringTheChaseWalksAtDifficultyOneAndRunsAbove) {
    BossSetup s;
    s.withPlayer = false;
    build(s);
    for (int d : {1, 2}) {
        SCOPED_TRACE(d);
        boss->AjustaDificultad(d);
        boss->TransitionToState(boss->stPose);
        boss->TransitionToState(boss->stChase);
        EXPECT_EQ(boss->animCtrl->lastTrigger(), d == 1 ? "andando" : "correr");
        EXPECT_FLOAT_EQ(boss->agent->speed,
                        d == 1 ? boss->enemyStats->walkSpeed : boss->enemyStats->runSpeed);
    }
}

TEST_F(BossTick, StunRecoversOnPatrolAndSparesAKillingOrDeadBoss) {
    BossSetup s;
    s.withPlayer = false;
    build(s);
    boss->Aturdido();
    EXPECT_EQ(boss->currentState, boss->stCinema);
    EXPECT_EQ(boss->animCtrl->lastTrigger(), "aturdido");
    w.stepSeconds(boss->enemyStats->secsStuned + 0.2);
    EXPECT_EQ(boss->currentState, boss->stPatrol);

    boss->KoDinamita();
    EXPECT_EQ(boss->currentState, boss->stCinema);
    EXPECT_FALSE(boss->aiActive);
    boss->Aturdido();
    w.stepSeconds(boss->enemyStats->secsStuned + 0.2);
    EXPECT_EQ(boss->currentState, boss->stCinema) << "a boss dead for good is not stunned back to patrol";

    boss->ReiniciaPatrulla();
    boss->TransitionToState(boss->stAttack);
    boss->KoDinamita();
    EXPECT_EQ(boss->currentState, boss->stAttack) << "dynamite leaves an attacking boss alone";
}

}  // namespace
}  // namespace corvalt::test

namespace corvalt::test {
namespace {

// A machine swapped in while the boss runs keeps its state by name, or
// starts it again in the entry state when the new machine has no such state.
TEST_F(BossTick, ASwappedMachineKeepsTheStateByName) {
    BossSetup s;
    s.withPlayer = false;
    build(s);
    eng::ReadContext ctx;
    eng::Problems problems;
    ctx.problems = &problems;
    auto m = BossMachine::load(machineJson(R"("A": {}, "Pose": {})"), ctx);
    ASSERT_TRUE(m);
    boss->TransitionToState(boss->stChase);
    boss->UsaMaquina(m);
    EXPECT_EQ(boss->stateName(), "A") << "no Chase in the new machine: its entry";
    boss->currentState = m->state("Pose");
    auto again = BossMachine::load(machineJson(R"("A": {}, "Pose": {})"), ctx);
    ASSERT_TRUE(again);
    boss->UsaMaquina(again);
    EXPECT_EQ(boss->currentState, again->state("Pose"));
    EXPECT_EQ(boss->stPatrol, again->state("A"));
}

}  // namespace
}  // namespace corvalt::test
