// Timed sequences and repeating calls.

#include <gtest/gtest.h>

#include "recorder.h"
#include "test_world.h"

using corvalt::test::Journal;
using corvalt::test::TestWorld;

namespace {

// Sequences and callbacks that log on both sides of their waits, so the log shows how far each
// body got before it was suspended or ended.
class Scripted : public eng::Component {
public:
    Journal log;
    bool flag = false;

    eng::Sequence Steps() {
        log.push_back("begin");
        co_await eng::wait(0.5);
        log.push_back("after wait");
        co_await eng::nextFrame();
        log.push_back("next frame");
        co_await eng::until([this] { return flag; });
        log.push_back("flag");
    }
    // The tag is taken by value because a coroutine copies such parameters into its frame. A
    // reference to the caller's temporary string would dangle after the first wait.
    eng::Sequence Forever(std::string tag) {
        for (;;) {
            // Waiting before the push means that starting this sequence logs nothing; the first
            // entry comes with the next frame.
            co_await eng::nextFrame();
            log.push_back(tag);
        }
    }
    eng::Sequence Child() {
        log.push_back("child begin");
        co_await eng::wait(0.1);
        log.push_back("child end");
    }
    eng::Sequence Parent() {
        log.push_back("parent begin");
        co_await Child();
        log.push_back("parent end");
    }
    eng::Sequence StopsItself() {
        log.push_back("before");
        // Finds this sequence only if it was started under the name "self". The body is still
        // executing here, so its frame has to survive until the wait below.
        stopSequence("self");
        co_await eng::nextFrame();
        log.push_back("never");
    }
    eng::Sequence Deactivates() {
        co_await eng::nextFrame();
        gameObject().setActive(false);
        log.push_back("still runs to its next wait");
        co_await eng::nextFrame();
        log.push_back("never");
    }
    eng::Sequence Throws() {
        // The wait moves the throw out of startSequence and into a world step, where the scheduler
        // has to deal with it.
        co_await eng::nextFrame();
        throw std::runtime_error("boom");
    }
    void Tick() { log.push_back("tick@" + std::to_string(world().time().frameCount)); }
    void Once() { log.push_back("once"); }
};

TEST(Sequence, RunsToItsFirstWaitAtOnceThenWaitsScaledSeconds) {
    TestWorld w;
    auto& s = w.make("S").addComponent<Scripted>();
    s.startSequence("steps", s.Steps());
    EXPECT_EQ(s.log, (Journal{"begin"}));
    // At 1/60 s a frame this is 27 frames; the three that follow make 30, which is the 0.5 s of
    // the first wait.
    w.stepSeconds(0.45);
    EXPECT_EQ(s.log.size(), 1u);
    w.step(3);  // t = 0.5
    EXPECT_EQ(s.log.back(), "after wait");
    w.step();
    EXPECT_EQ(s.log.back(), "next frame");
    w.step(5);
    EXPECT_EQ(s.log.back(), "next frame") << "until() holds while the condition is false";
    s.flag = true;
    w.step();
    EXPECT_EQ(s.log.back(), "flag");
    // The body has run off its end after "flag", so the name no longer counts as running.
    EXPECT_FALSE(s.isSequenceRunning("steps"));
}

TEST(Sequence, NestedSequenceRunsToItsEndFirst) {
    TestWorld w;
    auto& s = w.make("S").addComponent<Scripted>();
    s.startSequence(s.Parent());
    // Starting the parent also runs the child up to the child's own first wait, all before any
    // frame.
    EXPECT_EQ(s.log, (Journal{"parent begin", "child begin"}));
    // One wait of 0.1 s is all that separates the two checks: when the child ends, the parent
    // carries on without a further wait of its own.
    w.stepSeconds(0.2);
    EXPECT_EQ(s.log, (Journal{"parent begin", "child begin", "child end", "parent end"}));
}

TEST(Sequence, StopsByNameByHandleAndAll) {
    TestWorld w;
    auto& s = w.make("S").addComponent<Scripted>();
    s.startSequence("a", s.Forever("a"));
    // The handle is kept so that this sequence can be stopped without its name, while "a" is
    // stopped by name.
    auto hb = s.startSequence("b", s.Forever("b"));
    s.startSequence("c", s.Forever("c"));
    w.step();
    EXPECT_EQ(s.log, (Journal{"a", "b", "c"})) << "sequences resume in the order they were started";
    s.stopSequence("a");
    s.stopSequence(hb);
    s.log.clear();
    w.step();
    EXPECT_EQ(s.log, (Journal{"c"}));
    s.stopAllSequences();
    s.log.clear();
    w.step(3);
    EXPECT_TRUE(s.log.empty());
}

TEST(Sequence, StoppingItselfFromInsideIsSafe) {
    TestWorld w;
    auto& s = w.make("S").addComponent<Scripted>();
    s.startSequence("self", s.StopsItself());
    // Three frames give the body ample chance to reach "never" if it were still being resumed.
    w.step(3);
    EXPECT_EQ(s.log, (Journal{"before"}));
}

TEST(Sequence, StopsWhenItsObjectIsDeactivatedOrDestroyed) {
    TestWorld w;
    auto& s = w.make("S").addComponent<Scripted>();
    s.startSequence("loop", s.Forever("x"));
    w.step();
    // Switched off and on again with no frame in between, so it is the deactivation itself that
    // ends the sequence, not a frame spent inactive.
    s.gameObject().setActive(false);
    s.gameObject().setActive(true);
    s.log.clear();
    w.step(2);
    EXPECT_TRUE(s.log.empty()) << "deactivation ended the sequence for good";

    // The name is free again because the earlier "loop" has ended.
    s.startSequence("loop", s.Forever("y"));
    s.setEnabled(false);
    w.step();
    EXPECT_EQ(s.log, (Journal{"y"})) << "disabling the component alone does not stop it";

    auto& d = w.make("D").addComponent<Scripted>();
    d.startSequence(d.Forever("d"));
    // The reference d must not be read from here on, which is why the check below asks the
    // scheduler instead of the component's log.
    w->destroy(d.gameObject());
    w.step(3);  // would crash or write if the frame outlived its component
    // The one left is "loop" on S, which goes on although its component is disabled; the sequence
    // on D went with its object.
    EXPECT_EQ(w->scheduler().sequenceCount(), 1u);
}

TEST(Sequence, DeactivatingFromInsideEndsItAtItsNextWait) {
    TestWorld w;
    auto& s = w.make("S").addComponent<Scripted>();
    s.startSequence(s.Deactivates());
    // The first frame resumes the body, which deactivates the object and logs. The other three
    // would reach "never" if the second wait were ever resumed.
    w.step(4);
    EXPECT_EQ(s.log, (Journal{"still runs to its next wait"}));
}

TEST(Sequence, CannotStartOnAnInactiveObject) {
    TestWorld w;
    auto& s = w.make("S").addComponent<Scripted>();
    s.gameObject().setActive(false);
    // The call to Forever has already created the coroutine, so the refusal comes from
    // startSequence, which returns a handle that tests false.
    auto h = s.startSequence("x", s.Forever("x"));
    EXPECT_FALSE(h);
    EXPECT_FALSE(s.isSequenceRunning("x"));
}

TEST(Sequence, AnExceptionEndsTheSequenceWithAnErrorLine) {
    TestWorld w;
    auto& s = w.make("S").addComponent<Scripted>();
    s.startSequence("thrower", s.Throws());
    // The first frame resumes the body and it throws; the second shows that the world can still be
    // stepped afterwards.
    w.step(2);
    EXPECT_TRUE(w.logged().contains("Sequence thrower stopped by an exception: boom"));
    EXPECT_FALSE(s.isSequenceRunning("thrower"));
}

TEST(RepeatingCall, FirstDelayThenInterval) {
    TestWorld w;
    auto& s = w.make("S").addComponent<Scripted>();
    s.invokeRepeating(&Scripted::Tick, 1.0, 0.5);
    w.stepSeconds(0.99);
    EXPECT_TRUE(s.log.empty());
    w.stepSeconds(2.02);  // t = 3.01: calls at 1.0, 1.5, 2.0, 2.5, 3.0
    EXPECT_EQ(s.log.size(), 5u);
    EXPECT_TRUE(s.isInvoking(&Scripted::Tick));
    s.cancelInvoke(&Scripted::Tick);
    w.stepSeconds(1);
    EXPECT_EQ(s.log.size(), 5u);
    // Without an argument the question covers the whole component, not one method.
    EXPECT_FALSE(s.isInvoking());
}

TEST(RepeatingCall, OneShotFiresOnceAndCancelAllStopsEverything) {
    TestWorld w;
    auto& s = w.make("S").addComponent<Scripted>();
    s.invoke(&Scripted::Once, 0.2);
    w.stepSeconds(1);
    EXPECT_EQ(s.log, (Journal{"once"}));
    s.invokeRepeating(&Scripted::Tick, 0.1, 0.1);
    s.invoke(&Scripted::Once, 0.5);
    // Both calls are still pending, due at 0.1 s and 0.5 s, so the log must keep just the earlier
    // "once".
    s.cancelInvokes();
    w.stepSeconds(1);
    EXPECT_EQ(s.log, (Journal{"once"}));
}

TEST(RepeatingCall, SameMethodTwiceRunsTwice) {
    TestWorld w;
    auto& s = w.make("S").addComponent<Scripted>();
    // With an interval of 1 s neither registration can repeat within the 0.2 s stepped, so two
    // entries mean two registrations.
    s.invokeRepeating(&Scripted::Tick, 0.1, 1.0);
    s.invokeRepeating(&Scripted::Tick, 0.1, 1.0);
    w.stepSeconds(0.2);
    EXPECT_EQ(s.log.size(), 2u);
}

TEST(RepeatingCall, SkippedWhileInactiveAndGoneWithTheObject) {
    TestWorld w;
    auto& s = w.make("S").addComponent<Scripted>();
    s.invokeRepeating(&Scripted::Tick, 0.1, 0.1);
    s.gameObject().setActive(false);
    w.stepSeconds(1);
    EXPECT_TRUE(s.log.empty());
    s.gameObject().setActive(true);
    // Ten ticks fell due in the inactive second. Active again, 0.25 s has room for two at 0.1 s
    // apart, so a larger count would mean that old ones were replayed.
    w.stepSeconds(0.25);
    EXPECT_EQ(s.log.size(), 2u) << "missed ticks are dropped, not queued";
    w->destroy(s.gameObject());
    w.stepSeconds(1);  // must not call into freed memory
}

}  // namespace
