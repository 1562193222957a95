// Trigger enter / stay / exit and collision enter, as the physics step
// hands them to components.

#include <gtest/gtest.h>

#include "physics_fixture.h"

using corvalt::test::EventLog;
using corvalt::test::PhysicsScene;
using eng::Vec3;

namespace {

// A trigger volume at the origin and a kinematic ball that the test moves.
struct TriggerScene : PhysicsScene {
    // The volume covers -1..1 on each axis and the ball starts at x = -5, clear of it. One frame
    // is run before a test begins, so that its first move is a real entry and the logs are still
    // empty.
    TriggerScene() {
        auto& t = box("Volume", {0, 0, 0}, {2, 2, 2}, 0, true);
        volume = &t.addComponent<EventLog>();
        auto& b = sphere("Ball", {-5, 0, 0}, 0.25f);
        // The body is what makes the pair report at all, as two plain colliders raise no trigger
        // events. Being kinematic, it goes where moveBall puts it and does not fall.
        b.addComponent<eng::Rigidbody>().isKinematic = true;
        ball = &b.addComponent<EventLog>();
        ballObject = &b;
        w.step();
    }
    void moveBall(const Vec3& p) { ballObject->transform().setPosition(p); }
    // Steps until at least one physics step ran; returns how many ran.
    int steps(int frames) {
        // Runs exactly the given number of frames. How many physics steps fit into them can
        // differ, even be zero, so tests compare event counts with the returned number and not
        // with frames.
        const auto before = physics().stepCount();
        w.step(frames);
        return static_cast<int>(physics().stepCount() - before);
    }
    EventLog* volume;
    EventLog* ball;
    eng::GameObject* ballObject;
};

TEST(Triggers, EnterThenStayEveryStepThenExitOnLeaving) {
    TriggerScene s;
    EXPECT_TRUE(s.volume->events.empty());
    s.moveBall({0, 0, 0});
    // The count is asserted first: without a physics step there could be no event, and the checks
    // on front() need a log that is not empty.
    ASSERT_GE(s.steps(2), 1);
    ASSERT_FALSE(s.volume->events.empty());
    EXPECT_EQ(s.volume->events.front(), "enter Ball");
    EXPECT_EQ(s.ball->events.front(), "enter Volume") << "both sides hear of it";
    EXPECT_EQ(s.volume->count("enter Ball"), 1);
    s.volume->clear();
    s.ball->clear();
    const int n = s.steps(30);
    ASSERT_GT(n, 10);
    EXPECT_EQ(s.volume->count("stay Ball"), n) << "one stay per physics step";
    EXPECT_EQ(s.ball->count("stay Volume"), n);
    // The total equals the number of stays, so no second enter and no exit slipped in among them.
    EXPECT_EQ(s.volume->events.size(), static_cast<std::size_t>(n));
    s.volume->clear();
    s.ball->clear();
    s.moveBall({5, 0, 0});
    s.steps(3);
    // Comparing the whole list shows both that the exit came once and that no stay followed it.
    EXPECT_EQ(s.volume->events, std::vector<std::string>{"exit Ball"});
    EXPECT_EQ(s.ball->events, std::vector<std::string>{"exit Volume"});
    s.volume->clear();
    s.steps(5);
    EXPECT_TRUE(s.volume->events.empty());
}

TEST(Triggers, ExitAtOnceWhenTheOtherIsDisabledDeactivatedOrDestroyed) {
    struct Case {
        const char* what;
        std::function<void(TriggerScene&)> act;
        // Whether the ball's own log receives the exit; the volume's log receives it in all the
        // cases.
        bool ballHearsIt;
    };
    // Deactivating the ball's object silences the log that sits on it, hence false. In the other
    // two cases only a collider is switched off, and both objects are still active to hear the
    // event.
    const Case cases[] = {
        {"collider disabled", [](TriggerScene& s) { s.ballObject->getComponent<eng::Collider>()->setEnabled(false); },
         true},
        {"object deactivated", [](TriggerScene& s) { s.ballObject->setActive(false); }, false},
        {"trigger disabled", [](TriggerScene& s) { s.world().find("Volume")->getComponent<eng::Collider>()->setEnabled(false); },
         true},
    };
    for (const Case& c : cases) {
        TriggerScene s;
        s.moveBall({0, 0, 0});
        s.steps(3);
        ASSERT_EQ(s.volume->count("enter Ball"), 1) << c.what;
        s.volume->clear();
        s.ball->clear();
        c.act(s);
        // The act has to deliver the exit itself, since no frame runs between it and this check.
        // The three frames afterwards then make sure that the next step does not report it a
        // second time.
        EXPECT_EQ(s.volume->events, std::vector<std::string>{"exit Ball"}) << c.what << ": at once, before any step";
        EXPECT_EQ(s.ball->count("exit Volume"), c.ballHearsIt ? 1 : 0) << c.what;
        s.volume->clear();
        s.steps(3);
        EXPECT_EQ(s.volume->count("stay Ball"), 0) << c.what;
        EXPECT_EQ(s.volume->count("exit Ball"), 0) << c.what << ": only once";
    }
}

TEST(Triggers, ExitWhenTheOtherIsDestroyedAndEnterAgainWhenReenabled) {
    TriggerScene s;
    s.moveBall({0, 0, 0});
    s.steps(3);
    auto* col = s.ballObject->getComponent<eng::Collider>();
    col->setEnabled(false);
    // Throws away the exit caused by disabling, so the next check sees only what enabling brings.
    s.volume->clear();
    col->setEnabled(true);
    // The ball has not moved. Its collider coming back inside the volume counts as a new entry,
    // not as a continued stay.
    s.steps(2);
    EXPECT_EQ(s.volume->count("enter Ball"), 1) << "back in the world, it enters again";
    s.volume->clear();
    s.world().destroy(*s.ballObject);
    s.w.step();  // the destroy happens at the end of this frame
    EXPECT_EQ(s.volume->count("exit Ball"), 1);
    s.volume->clear();
    s.steps(3);
    EXPECT_TRUE(s.volume->events.empty());
}

TEST(Triggers, NeedABodyOrAControllerOnOneSideAndLayersThatCollide) {
    PhysicsScene s;
    auto& t = s.box("Volume", {0, 0, 0}, {2, 2, 2}, 0, true);
    auto& log = t.addComponent<EventLog>();
    s.box("Wall", {0, 0, 0}, {1, 1, 1});  // a plain collider inside it
    auto& ignored = s.sphere("Ghost", {0, 0, 0}, 0.3f, 12);
    ignored.addComponent<eng::Rigidbody>().isKinematic = true;
    // Set before the first frame, as the ghost already overlaps the volume. It has a body, so the
    // layer rule is the only thing that keeps it silent, whereas the wall is silent for want of a
    // body.
    s.physics().ignoreLayerCollision(0, 12);
    s.w.step(5);
    EXPECT_TRUE(log.events.empty()) << "two plain colliders never report; layers 0 and 12 ignore each other";
    // Lifting the rule is enough for the standing overlap to be reported, with nothing being
    // moved.
    s.physics().ignoreLayerCollision(0, 12, false);
    s.w.step(3);
    EXPECT_EQ(log.count("enter Ghost"), 1);
    EXPECT_EQ(log.count("enter Wall"), 0);
}

TEST(Triggers, ABodysChildColliderReportsToTheBodyToo) {
    PhysicsScene s;
    auto& t = s.box("Volume", {0, 0, 0}, {2, 2, 2}, 0, true);
    auto& vol = t.addComponent<EventLog>();
    auto& body = s.w.make("Body");
    body.transform().setPosition({0, 5, 0});
    body.addComponent<eng::Rigidbody>().isKinematic = true;
    auto& bodyLog = body.addComponent<EventLog>();
    // The collider is on the child and the Rigidbody on the parent, which has no collider of its
    // own. Moving the parent to the origin carries the hand into the volume, and the event names
    // the hand, not the body.
    auto& hand = s.w.make("Hand", &body);
    hand.addComponent<eng::SphereCollider>().radius = 0.2f;
    auto& handLog = hand.addComponent<EventLog>();
    s.w.step();
    body.transform().setPosition({0, 0, 0});
    s.w.step(2);
    EXPECT_EQ(vol.count("enter Hand"), 1);
    EXPECT_EQ(handLog.count("enter Volume"), 1);
    EXPECT_EQ(bodyLog.count("enter Volume"), 1) << "the body's object hears its colliders' events";
}

TEST(Collisions, EnterOnceForBothWhenABodyLands) {
    PhysicsScene s;
    auto& floor = s.floor();
    auto& floorLog = floor.addComponent<EventLog>();
    auto& crate = s.crate("Crate", {0, 2, 0}, {1, 1, 1});
    auto& crateLog = crate.addComponent<EventLog>();
    // The crate's centre drops 1.5 m, from 2 to 0.5, in about 0.55 s. The rest of the time it lies
    // on the floor, where a repeated collision event would raise the counts above one.
    s.w.stepSeconds(1.5);
    EXPECT_EQ(crateLog.count("collision Floor"), 1);
    EXPECT_EQ(floorLog.count("collision Crate"), 1);
    ASSERT_EQ(crateLog.collisions.size(), 1u);
    const eng::Collision& c = crateLog.collisions[0];
    EXPECT_GT(c.normal.y, 0.9f) << "from the floor towards the crate";
    // Seen from the crate, so downward is negative. It lands at roughly sqrt(2 * 9.81 * 1.5) = 5.4
    // m/s, far past the bound.
    EXPECT_LT(c.relativeVelocity.y, -2.0f) << "falling onto it";
    EXPECT_EQ(c.rigidbody, nullptr) << "the floor has no body";
    // Each side is given the other's body: the crate gets null for the floor, and the floor gets
    // the crate's.
    EXPECT_EQ(floorLog.collisions[0].rigidbody, crate.getComponent<eng::Rigidbody>());
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f) << "at rest on the floor";
    EXPECT_EQ(crateLog.count("enter Floor"), 0) << "solid contacts are not trigger events";
}

}  // namespace
