/*
 * Tests the animator by driving a small controller, parsed from JSON text, through frames of known
 * length. Parameters and direct calls choose the states; the tests then read back the current
 * state, its normalised time and the operations that clip events called on a recorder component on
 * the same object. Most states last 1 s, so seconds and normalised time mostly agree. The last
 * tests check the loader's problem reports and the project's own controllers.
 */
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "engine/anim/animator.h"

using namespace corvalt::test;
using eng::Animator;

namespace {

// Idle loops; "go" (only while "allowed") walks; any state "hit" goes to
// Hit, which returns to Idle at its end; Walk has a footstep at 0.25 and a
// mark at its very start.
const char* kController = R"({
  "asset": "AnimatorController",
  "parameters": { "go": "trigger", "hit": "trigger", "allowed": "bool",
                  "speed": { "type": "float", "default": 1 }, "pose": "int" },
  "defaultState": "Idle",
  "ikPass": true,
  "states": [
    { "name": "Idle", "length": 1, "loop": true,
      "transitions": [ { "to": "Walk", "when": ["go", "allowed"], "duration": 0 },
                       { "to": "Pose2", "when": [{ "parameter": "pose", "equals": 2 }], "duration": 0 } ] },
    { "name": "Walk", "length": 1, "loop": true, "speedParameter": "speed", "tint": [1, 0, 0, 1],
      "events": [ { "time": 0, "op": "Mark", "arg": "walk start" }, { "time": 0.25, "op": "Ping" } ] },
    { "name": "Hit", "length": 0.5, "tag": "hurt",
      "events": [ { "time": 0.5, "op": "Mark", "arg": "hit end" } ],
      "transitions": [ { "to": "Idle", "exitTime": 1, "duration": 0.2 } ] },
    { "name": "Clip", "length": 1,
      "events": [ { "time": 0.2, "op": "Count", "arg": 1 }, { "time": 0.8, "op": "Count", "arg": 2 } ] },
    { "name": "Pose2", "length": 1 }
  ],
  "anyState": [ { "to": "Hit", "when": ["hit"], "duration": 0.1 } ]
})";

// One world with a "Hunter" that has both an animator and a recorder. The world owns all three
// pointed-to things, so the pointers hold while the Rig lives. The constructor takes no step,
// which is why most tests step once first to enter the default state.
struct Rig {
    AnimWorld w;
    eng::GameObject* obj = nullptr;
    Animator* anim = nullptr;
    AnimRecorder* rec = nullptr;
    explicit Rig(const char* json = kController) {
        obj = &w.make("Hunter");
        rec = &obj->addComponent<AnimRecorder>();
        anim = &obj->addComponent<Animator>();
        anim->controller = assetFrom<eng::AnimatorController>(json);
    }
    // Counts exact matches, so a Count event has to be asked for with its number, as in "count 1".
    std::size_t count(const std::string& call) const {
        return static_cast<std::size_t>(std::count(rec->calls.begin(), rec->calls.end(), call));
    }
};

}  // namespace

TEST(Animator, StartsInTheDefaultState) {
    Rig r;
    r.w.step();
    EXPECT_EQ(r.anim->currentStateName(), "Idle");
    // Idle lasts 1 s, so one frame of 1/60 s is also 1/60 in normalised time.
    EXPECT_NEAR(r.anim->normalizedTime(), 1.0f / 60, 1e-4f);
}

TEST(Animator, TriggerStaysArmedUntilATransitionConsumesIt) {
    Rig r;
    r.w.step();
    r.anim->setTrigger("go");
    r.w.step(30);  // "allowed" is false: the transition cannot start
    EXPECT_EQ(r.anim->currentStateName(), "Idle");
    // getBool reads triggers too, and here shows that "go" is still armed after 30 frames.
    EXPECT_TRUE(r.anim->getBool("go"));
    r.anim->setBool("allowed", true);
    r.w.step();
    EXPECT_EQ(r.anim->currentStateName(), "Walk");
    EXPECT_FALSE(r.anim->getBool("go")) << "the transition consumed it";
    EXPECT_TRUE(r.anim->getBool("allowed")) << "bools are not consumed";
}

TEST(Animator, ResetTriggerDisarmsIt) {
    Rig r;
    r.w.step();
    r.anim->setTrigger("go");
    r.anim->resetTrigger("go");
    // Opens the other condition of the Walk transition, so the disarmed trigger is the one thing
    // left to hold it back.
    r.anim->setBool("allowed", true);
    r.w.step(5);
    EXPECT_EQ(r.anim->currentStateName(), "Idle");
}

TEST(Animator, PlayByNameSwitchesAtOnceAndKeepsAPlayingState) {
    Rig r;
    r.w.step();
    r.anim->play("Clip");
    // Read without a step in between: play() changes the state inside the call.
    EXPECT_EQ(r.anim->currentStateName(), "Clip");
    EXPECT_FLOAT_EQ(r.anim->normalizedTime(), 0);
    r.w.step(30);
    const float half = r.anim->normalizedTime();
    r.anim->play("Clip");  // already playing: carries on
    EXPECT_FLOAT_EQ(r.anim->normalizedTime(), half);
    r.anim->play("Clip", 0.1f);  // with a time: starts there
    EXPECT_FLOAT_EQ(r.anim->normalizedTime(), 0.1f);
    r.anim->play("Nowhere");
    // Called twice on purpose: the log must hold one line for the missing state, and Clip must go
    // on playing.
    r.anim->play("Nowhere");
    EXPECT_EQ(r.anim->currentStateName(), "Clip");
    EXPECT_EQ(r.w.logged().count("Animator on 'Hunter': no state 'Nowhere' in inline.json"), 1u);
}

TEST(Animator, CrossFadeByNameBlendsThenArrives) {
    Rig r;
    std::vector<std::string> hooks;
    r.anim->addStateEnterListener([&](Animator&, const eng::AnimatorStateInfo& s) { hooks.push_back("enter " + s.name); });
    r.anim->addStateExitListener([&](Animator&, const eng::AnimatorStateInfo& s) { hooks.push_back("exit " + s.name); });
    r.w.step();
    // The fade length here is in seconds. Until the fade is over the current state stays Idle, and
    // Walk is reported as the next one.
    r.anim->crossFadeInFixedTime("Walk", 0.5f);
    EXPECT_TRUE(r.anim->isInTransition());
    EXPECT_EQ(r.anim->currentStateName(), "Idle");
    EXPECT_EQ(r.anim->nextState().name, "Walk");
    r.w.stepSeconds(0.25);
    EXPECT_NEAR(r.anim->transitionProgress(), 0.5f, 0.02f);
    // Idle gives no tint and counts as white, so green runs from 1 down to Walk's 0 and reads 0.5
    // after 0.25 s of the 0.5 s fade.
    const eng::Vec4 tint = r.anim->poseTint();
    EXPECT_NEAR(tint.y, 0.5f, 0.02f);  // half-way from white to red
    // With 0.25 s already done, the 0.3 s below brings the fade to 0.55 s and past its end. Had
    // this call restarted it, it would stand at 0.3 s and still be blending.
    r.anim->crossFadeInFixedTime("Walk", 0.5f);  // already fading there: no restart
    r.w.stepSeconds(0.3);
    EXPECT_FALSE(r.anim->isInTransition());
    EXPECT_EQ(r.anim->currentStateName(), "Walk");
    // The new state's enter hook comes before the old state's exit hook; listeners must not count
    // on the reverse.
    EXPECT_EQ(hooks, (std::vector<std::string>{"enter Idle", "enter Walk", "exit Idle"}));
    // The normalised form: a fraction of the current state's length.
    r.anim->crossFade("Clip", 0.5f);
    // Half of Walk's 1 s length makes a fade of 0.5 s: still blending at 0.4 s, arrived by 0.55 s.
    r.w.stepSeconds(0.4);
    EXPECT_TRUE(r.anim->isInTransition());
    r.w.stepSeconds(0.15);
    EXPECT_EQ(r.anim->currentStateName(), "Clip");
}

TEST(Animator, EventsFireOnceAtTheirTimeEvenWhenAFrameStepsOverThem) {
    Rig r;
    r.w.step();
    r.anim->play("Clip");
    // Frames of 1/60 s: the 0.2 event fires in exactly one frame.
    r.w.stepSeconds(0.5);
    EXPECT_EQ(r.rec->calls, (std::vector<std::string>{"count 1"}));
    // One long frame steps over 0.8 and past the end: it still fires, once.
    r.w->step(2.0f);
    EXPECT_EQ(r.rec->calls, (std::vector<std::string>{"count 1", "count 2"}));
    r.w.stepSeconds(1);
    EXPECT_EQ(r.rec->calls.size(), 2u) << "a finished clip fires nothing more";
    // In a state that does not loop, normalised time runs on past 1 instead of stopping at the
    // end.
    EXPECT_GT(r.anim->normalizedTime(), 1.0f);
}

TEST(Animator, LoopingStatesFireEachCycleAndTheStartEventOnEntry) {
    Rig r;
    r.w.step();
    r.anim->play("Walk");
    // Goes to the world itself, which takes the length of a single frame in seconds; the helper
    // r.w.step(n) takes a number of frames.
    r.w->step(2.5f);  // crosses 0 (entry), 0.25, 1, 1.25, 2, 2.25
    EXPECT_EQ(r.count("walk start"), 3u);
    EXPECT_EQ(r.count("ping"), 3u);
    // The order matters as well as the counts: the event at time 0 must come ahead of the one at
    // 0.25, although one frame covers both.
    EXPECT_EQ(r.rec->calls.front(), "walk start");
    EXPECT_EQ(r.rec->calls[1], "ping");
}

TEST(Animator, SpeedZeroHoldsTimeEventsAndExitTimes) {
    Rig r;
    r.w.step();
    r.anim->play("Hit");
    // Set after play(), so this also shows that the speed can be changed on a state that is
    // already playing.
    r.anim->speed = 0;
    r.w.stepSeconds(2);
    EXPECT_EQ(r.anim->currentStateName(), "Hit");
    EXPECT_FLOAT_EQ(r.anim->normalizedTime(), 0);
    EXPECT_TRUE(r.rec->calls.empty());
    r.anim->speed = 1;
    // Hit lasts 0.5 s, so its end event has fired and the exit transition has begun. Whether the
    // fade is already over is left open here.
    r.w.stepSeconds(0.6);
    EXPECT_EQ(r.count("hit end"), 1u);
    EXPECT_TRUE(r.anim->isInTransition() || r.anim->currentStateName() == "Idle");
    r.w.stepSeconds(0.3);
    EXPECT_EQ(r.anim->currentStateName(), "Idle");
}

TEST(Animator, NegativeSpeedPlaysBackwardsFromTheEnd) {
    Rig r;
    r.w.step();
    r.anim->speed = -1;
    // A start time has to be given, since playing backwards from 0 would leave nothing to cross.
    r.anim->play("Clip", 1.0f);
    r.w.stepSeconds(0.5);
    // Going from 1.0 down to 0.5 crosses the event at 0.8. The one at 0.2 follows in the second
    // half, so the calls come in the reverse of clip order.
    EXPECT_EQ(r.rec->calls, (std::vector<std::string>{"count 2"}));
    EXPECT_NEAR(r.anim->normalizedTime(), 0.5f, 0.02f);
    r.w.stepSeconds(0.5);
    EXPECT_EQ(r.rec->calls, (std::vector<std::string>{"count 2", "count 1"}));
}

TEST(Animator, StateSpeedFollowsItsParameter) {
    Rig r;
    r.w.step();
    r.anim->play("Walk");
    r.anim->setFloat("speed", 2);
    // At speed 2, 0.25 s of world time advances the 1 s clip by 0.5.
    r.w.stepSeconds(0.25);
    EXPECT_NEAR(r.anim->normalizedTime(), 0.5f, 0.02f);
    EXPECT_NEAR(r.anim->currentState().speed, 2, 1e-6f);
}

TEST(Animator, AnyStateTransitionAndExitTime) {
    Rig r;
    r.w.step();
    // Idle has no transition that asks for "hit", so only the any-state list can lead to Hit.
    r.anim->setTrigger("hit");
    r.w.step();
    // After a single frame the 0.1 fade may still be running, so the name is taken from the next
    // state in that case.
    EXPECT_EQ(r.anim->isInTransition() ? r.anim->nextState().name : r.anim->currentStateName(), "Hit");
    r.w.stepSeconds(0.15);
    EXPECT_EQ(r.anim->currentStateName(), "Hit");
    EXPECT_EQ(r.anim->currentState().tag, "hurt");
    // Long enough for the rest of Hit's 0.5 s and the fade back to Idle that starts at its exit
    // time.
    r.w.stepSeconds(0.8);
    EXPECT_EQ(r.anim->currentStateName(), "Idle");
}

TEST(Animator, IntegerConditions) {
    Rig r;
    r.w.step();
    // A value that is set but differs from the 2 the condition asks for must not start the
    // transition.
    r.anim->setInteger("pose", 1);
    r.w.step(3);
    EXPECT_EQ(r.anim->currentStateName(), "Idle");
    r.anim->setInteger("pose", 2);
    r.w.step();
    EXPECT_EQ(r.anim->currentStateName(), "Pose2");
}

TEST(Animator, IkPassCallsTheObjectsComponentsAndKeepsLookAt) {
    Rig r;
    r.w.step(2);
    // One call per frame, each with layer 0, which the controller asks for through "ikPass".
    EXPECT_EQ(r.rec->ikLayers, (std::vector<int>{0, 0}));
    r.anim->setLookAtWeight(1, 0.2f, 0.5f, 0.7f, 0.5f);
    r.anim->setLookAtPosition({1, 2, 3});
    EXPECT_FLOAT_EQ(r.anim->lookAtWeights().eyes, 0.7f);
    // The weights have the same type and are easy to swap: after the overall weight comes body,
    // and eyes is fourth.
    EXPECT_FLOAT_EQ(r.anim->lookAtWeights().body, 0.2f);
    EXPECT_EQ(r.anim->lookAtPosition(), eng::Vec3(1, 2, 3));
}

TEST(Animator, DisablingResetsToTheDefaultUnlessKeepingState) {
    Rig r;
    r.w.step();
    r.anim->play("Clip");
    // Changed along with the state so that the test can see the parameters being reset too.
    r.anim->setBool("allowed", true);
    r.anim->setEnabled(false);
    r.w.step(10);
    EXPECT_EQ(r.anim->currentStateName(), "Clip") << "a disabled animator does not advance";
    r.anim->setEnabled(true);
    r.w.step();
    EXPECT_EQ(r.anim->currentStateName(), "Idle");
    EXPECT_FALSE(r.anim->getBool("allowed"));

    // The same off and on again, now with the flag set before disabling, must leave Clip playing.
    r.anim->keepStateOnDisable = true;
    r.anim->play("Clip");
    r.anim->setEnabled(false);
    r.anim->setEnabled(true);
    r.w.step();
    EXPECT_EQ(r.anim->currentStateName(), "Clip");
}

TEST(Animator, TimeScaleZeroHoldsNormalAnimatorsButNotUnscaledOnes) {
    Rig r;
    r.w.step();
    r.w->setTimeScale(0);
    const float before = r.anim->normalizedTime();
    r.w.step(10);
    EXPECT_FLOAT_EQ(r.anim->normalizedTime(), before);
    r.anim->updateMode = eng::AnimatorUpdateMode::UnscaledTime;
    r.w.step(12);
    // Twelve frames of 1/60 s are 0.2 s, which is 0.2 of Idle's 1 s length. They count although
    // the world's time stands still.
    EXPECT_NEAR(r.anim->normalizedTime(), before + 0.2f, 1e-3f);
}

TEST(Animator, UnknownParametersWarnOnceAndChangeNothing) {
    Rig r;
    r.w.step();
    for (int i = 0; i < 3; ++i) r.anim->setTrigger("jump");
    // A name that exists but has another kind gets its own message, and the trigger must stay
    // unarmed.
    r.anim->setFloat("go", 1);  // a trigger, not a float
    EXPECT_EQ(r.w.logged().count("Animator on 'Hunter': no parameter 'jump' in inline.json (setTrigger)"), 1u);
    EXPECT_TRUE(r.w.logged().contains("Animator on 'Hunter': parameter 'go' is not the kind setFloat sets"));
    EXPECT_FALSE(r.anim->getBool("go"));
}

TEST(Animator, AnEventWithoutReceiverIsLogged) {
    // The controller names no default state, yet its one state plays. The recorder on the object
    // offers Mark, Ping and Count, so nothing answers to "Pasos".
    Rig r(R"({ "asset": "AnimatorController",
               "states": [ { "name": "A", "length": 1, "events": [ { "time": 0.1, "op": "Pasos" } ] } ] })");
    r.w.stepSeconds(0.2);
    EXPECT_TRUE(r.w.logged().contains("Animator state 'A': event 'Pasos' has no receiver on 'Hunter'"));
}

// One controller text holds many mistakes, so the test also shows that loading goes on after the
// first and gathers them all.
TEST(AnimatorController, LoaderReportsEveryProblemWithItsPlace) {
    // Handing in a list of its own keeps assetFrom from failing the test over the problems
    // expected here.
    eng::Problems p;
    assetFrom<eng::AnimatorController>(R"({ "asset": "AnimatorController",
        "parameters": { "go": "trigger", "n": "double" },
        "defaultState": "Nope",
        "states": [
          { "name": "A", "length": 1, "events": [ { "time": 2, "op": "X" } ],
            "transitions": [ { "to": "A" }, { "to": "C", "when": ["go"] }, { "to": "A", "when": ["!go"] } ] },
          { "name": "A" },
          { "length": 1 } ] })",
                                       &p);
    const std::string text = p.text();
    for (const char* says : {"parameters.n: expected float, int, bool or trigger",
                             "lies outside the clip", "needs a condition (\"when\") or an \"exitTime\"",
                             "no state 'C'", "a trigger cannot be negated", "a second state named 'A'",
                             "each state needs a \"name\"", "defaultState: expected the name of a state"})
        EXPECT_NE(text.find(says), std::string::npos) << says << "\n" << text;
    // The file name comes from the read context that assetFrom fills in.
    EXPECT_NE(text.find("inline.json"), std::string::npos);
}

TEST(AnimatorController, ProjectControllersLoad) {
    TestWorld w;
    for (const char* path : {"data/anim/ui_demo.json", "data/anim/door.json"}) {
        // Validates the assets without playing them; on failure the message gives the path and the
        // problems found.
        const eng::Problems p = w.levels().validateAsset(path);
        EXPECT_TRUE(p.empty()) << path << ": " << p.text();
    }
}
