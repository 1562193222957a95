// The frame order, pause, starts and phases.

#include <gtest/gtest.h>

#include "recorder.h"
#include "test_world.h"

using corvalt::test::Counter;
using corvalt::test::Journal;
using corvalt::test::Recorder;
using corvalt::test::TestWorld;

namespace {

// Steps a test world frame by frame and checks what ran, in which order and how often. Recorder
// components write "name.event" lines into the journal that Recorder::into points to, while
// Counter components just count their calls. The journal has to be set before a Recorder is
// created, because awake and onEnable are noted at creation. Sequenced adds the phases a plain
// Recorder lacks here: a repeating call, a per-frame sequence and an end-of-frame sequence.
class Sequenced : public Recorder {
public:
    void start() override {
        // The override replaces Recorder's start, so it has to be called here to keep the base
        // behaviour.
        Recorder::start();
        startSequence("loop", Loop());
        startSequence("eof", Eof());
        invokeRepeating(&Sequenced::Tick, 0.0, 1.0 / 60.0);
    }
    eng::Sequence Loop() {
        for (;;) {
            // The await is what hands control back to the frame; without it this endless loop
            // would never return.
            co_await eng::nextFrame();
            note("sequence");
        }
    }
    eng::Sequence Eof() {
        for (;;) {
            co_await eng::endOfFrame();
            note("endOfFrame");
        }
    }
    void Tick() { note("invoke"); }
};

TEST(Frame, PhasesRunInTheDocumentedOrder) {
    Journal j;
    TestWorld w;
    Recorder::into = &j;
    w.make("R").addComponent<Sequenced>();
    EXPECT_EQ(j, (Journal{"R.awake", "R.enable"})) << "awake and onEnable run at creation";
    w.step();  // frame 0: start, one physics step is not yet due? 1/60 < 0.02
    j.clear();
    // Each frame adds 1/60 s and a physics step takes 0.02 s. The total is 0.033 after the second
    // frame and 0.05 after the third, so each of these two frames has one step due.
    w.step(2);  // by now physics steps happen in some frames
    // Within one frame: physics before update, update before invokes and
    // sequences, then late, then end of frame.
    std::vector<std::string> order;
    // Drops the leading "R.", which relies on the object having a one-letter name.
    for (const auto& e : j) order.push_back(e.substr(2));
    // Finds the first `what` at or after `from`. A missing entry gives order.size(), which the
    // ASSERT_LT checks below turn into a failure.
    auto pos = [&](const std::string& what, std::size_t from) {
        for (std::size_t i = from; i < order.size(); ++i)
            if (order[i] == what) return i;
        return order.size();
    };
    const std::size_t u = pos("update", 0);
    ASSERT_LT(u, order.size());
    EXPECT_LT(pos("invoke", u), pos("sequence", u));
    EXPECT_LT(pos("sequence", u), pos("late", u));
    EXPECT_LT(pos("late", u), pos("endOfFrame", u));
    const std::size_t p = pos("physics", 0);
    ASSERT_LT(p, order.size());
    EXPECT_LT(p, pos("update", p)) << "a frame's physics steps come before its update";
}

TEST(Frame, StartRunsOnceBeforeTheFirstUpdateInCreationOrder) {
    Journal j;
    TestWorld w;
    Recorder::into = &j;
    w.make("B").addComponent<Recorder>();
    // Created in the order B, A, so an engine that sorted by name would fail the test.
    w.make("A").addComponent<Recorder>();
    j.clear();
    w.step();
    ASSERT_GE(j.size(), 4u);
    EXPECT_EQ(j[0], "B.start");
    EXPECT_EQ(j[1], "A.start");
    w.step(3);
    EXPECT_EQ(std::count(j.begin(), j.end(), "A.start"), 1);
}

TEST(Frame, ComponentCreatedDuringUpdateStartsNextFrame) {
    struct Spawner : eng::Component {
        bool done = false;
        void update() override {
            // Without this flag a new object would be created in every frame, and the exact
            // journal comparison after the first step is only meant for one.
            if (done) return;
            done = true;
            world().createObject("L").addComponent<Recorder>();
        }
    };
    Journal j;
    TestWorld w;
    Recorder::into = &j;
    w.make("S").addComponent<Spawner>();
    w.step();
    EXPECT_EQ(j, (Journal{"L.awake", "L.enable"}));
    w.step();
    ASSERT_GE(j.size(), 4u);
    EXPECT_EQ(j[2], "L.start");
    EXPECT_LT(std::find(j.begin(), j.end(), "L.start"), std::find(j.begin(), j.end(), "L.update"));
}

TEST(Frame, PhysicsStepsFollowScaledTimeAtFiftyPerSecond) {
    TestWorld w;
    auto& c = w.make("C").addComponent<Counter>();
    w.stepSeconds(1.0);
    // 60 frames of 1/60 s hold 50 steps of 0.02 s; the tolerance of one allows for rounding in the
    // summed frame times.
    EXPECT_NEAR(c.steps, 50, 1);
    EXPECT_EQ(c.updates, 60) << "created before the first frame, it updates in every frame";
}

TEST(Frame, ALongStallRunsAtMostTheFramesCapOfPhysicsSteps) {
    TestWorld w;
    auto& c = w.make("C").addComponent<Counter>();
    w->step(5.0f);  // a 5 s stall: 250 steps of 0.02 s if nothing capped it
    // The frame counts at most a third of a second: 16 whole steps.
    EXPECT_EQ(c.steps, static_cast<int>(eng::Time::kMaximumDeltaTime / 0.02f));
    EXPECT_EQ(c.steps, 16);
    w->step(5.0f);
    // Two capped frames hold 0.667 s, or 33 whole steps: 16 from the first and 17 from the second,
    // which also uses the 0.013 s left over.
    EXPECT_LE(c.steps, 34) << "nor does the next stall catch up";
}

TEST(Frame, PauseStopsPhysicsScaledWaitsAndCallsButNotUpdates) {
    struct Waiter : eng::Component {
        int scaled = 0, real = 0, calls = 0;
        void start() override {
            startSequence(Scaled());
            startSequence(Real());
            invokeRepeating(&Waiter::Call, 0.1, 0.1);
        }
        eng::Sequence Scaled() {
            co_await eng::wait(0.5);
            ++scaled;
        }
        eng::Sequence Real() {
            co_await eng::waitRealtime(0.5);
            ++real;
        }
        void Call() { ++calls; }
    };
    TestWorld w;
    auto& c = w.make("C").addComponent<Counter>();
    auto& wt = c.gameObject().addComponent<Waiter>();
    // One frame runs before the pause so that start has launched both waits and the repeating
    // call; at 1/60 s none of them is due yet.
    w.step();
    w->setTimeScale(0);
    const int stepsBefore = c.steps;
    const int updatesBefore = c.updates;
    const auto frameBefore = w->time().frameCount;
    const double unscaledBefore = w->time().unscaledTime;
    const double scaledBefore = w->time().time;
    w.stepSeconds(2.0);
    EXPECT_EQ(c.steps, stepsBefore);
    EXPECT_EQ(wt.scaled, 0);
    EXPECT_EQ(wt.calls, 0);
    EXPECT_EQ(wt.real, 1) << "unscaled waits run on while paused";
    EXPECT_EQ(c.updates, updatesBefore + 120);
    EXPECT_EQ(c.lates, updatesBefore + 120);
    EXPECT_EQ(w->time().frameCount, frameBefore + 120);
    EXPECT_NEAR(w->time().unscaledTime - unscaledBefore, 2.0, 1e-6);
    // Exact equality is intended: with a scale of 0 each frame adds exactly nothing to the scaled
    // time.
    EXPECT_DOUBLE_EQ(w->time().time, scaledBefore);
    EXPECT_EQ(w->time().deltaTime, 0.0f);
    w->setTimeScale(1);
    w.stepSeconds(0.6);
    // Scaled time resumes at 1/60 s and gains 0.6 s, enough for the 0.5 s wait and about six calls
    // at 0.1 s intervals; the check asks for five to allow for rounding.
    EXPECT_EQ(wt.scaled, 1);
    EXPECT_GE(wt.calls, 5);
    EXPECT_GT(c.steps, stepsBefore);
}

TEST(Frame, IdleComponentsJoinNoPhase) {
    TestWorld w;
    auto& idle = w.make("I").addComponent<corvalt::test::Idle>();
    (void)idle;
    // Phases are worked out from the type at compile time, so a mismatch stops the build and not
    // just the test.
    static_assert(eng::phasesOf<corvalt::test::Idle>() == 0);
    static_assert(eng::phasesOf<Counter>() == (eng::kPhaseUpdate | eng::kPhaseLateUpdate | eng::kPhasePhysicsStep));
    w.step();
}

struct Late : Recorder {
    static constexpr int kExecutionOrder = 10;
};

TEST(Frame, ExecutionOrderComesBeforeCreationOrder) {
    Journal j;
    TestWorld w;
    Recorder::into = &j;
    // The late object is created first, so creation order alone would put its update ahead; order
    // 10 has to move it behind the plain Recorder.
    w.make("late").addComponent<Late>();
    w.make("early").addComponent<Recorder>();
    w.step();
    j.clear();
    w.step();
    auto first = std::find_if(j.begin(), j.end(), [](auto& s) { return s.ends_with(".update"); });
    ASSERT_NE(first, j.end());
    EXPECT_EQ(*first, "early.update");
}

TEST(Frame, FrameCounterAndTimesAdvance) {
    TestWorld w;
    w.step(30);
    EXPECT_EQ(w->time().frameCount, 30u);
    EXPECT_NEAR(w->time().time, 0.5, 1e-5);
    EXPECT_NEAR(w->time().timeSinceLevelLoad, 0.5, 1e-5);
    w->setTimeScale(0.5f);
    w.step(30);
    // The second 30 frames last 0.5 s of unscaled time but add only 0.25 s at half scale: 0.5 +
    // 0.25 = 0.75, against 1.0 unscaled.
    EXPECT_NEAR(w->time().time, 0.75, 1e-5);
    EXPECT_NEAR(w->time().unscaledTime, 1.0, 1e-5);
}

}  // namespace
