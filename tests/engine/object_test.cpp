// Objects, components, hierarchy, handles and destroy.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/scene/single_instance.h"
#include "recorder.h"
#include "test_world.h"

using corvalt::test::Journal;
using corvalt::test::Recorder;
using corvalt::test::TestWorld;

namespace {

// Checks the life of objects and components in a TestWorld: when a destroy takes effect, which
// hooks run and in what order, what lookups see, how poses pass from parent to child, and how a
// single instance is claimed and released. Destroys are queued, so the tests step the world and
// then read handles or look up names again. Hook calls are recorded by Recorder into the Journal
// its shared pointer into names, which a test that reads the journal sets before adding the
// component.
struct Base : eng::Component {
    virtual int kind() const { return 1; }
};
// The different number shows through a Base pointer that the component found is the derived one.
struct Derived : Base {
    int kind() const override { return 2; }
};

TEST(Object, DestroyIsDeferredAndHandlesReadEmptyAfter) {
    // Declared before the world so that it outlives it. Locals go in reverse order, and a recorder
    // may still write while the world is torn down.
    Journal j;
    TestWorld w;
    Recorder::into = &j;
    auto& o = w.make("Doomed");
    auto& child = w.make("R", &o);
    auto& r = child.addComponent<Recorder>();
    eng::Ref<eng::GameObject> ref(&o);
    eng::Ref<Recorder> cref(&r);
    w->destroy(o);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    EXPECT_EQ(w->find("Doomed"), &o);
    // From here on o, child and r must not be used; the handles and lookups by name take their
    // place.
    w.step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(cref);
    EXPECT_EQ(w->find("Doomed"), nullptr);
    EXPECT_EQ(w->find("R"), nullptr);
    EXPECT_NE(std::find(j.begin(), j.end(), "R.disable"), j.end());
    // The child was never destroyed by name: it goes with its parent, and its destroy hook is the
    // last entry.
    EXPECT_EQ(j.back(), "R.destroy");
}

TEST(Object, DestroyAfterSecondsOnScaledTime) {
    TestWorld w;
    eng::Ref<eng::GameObject> ref(&w.make("Later"));
    w->destroy(*ref, 1.0f);
    // The two steps come to 0.9 and 1.1 seconds, one on each side of the delay of 1.
    w.stepSeconds(0.9);
    EXPECT_TRUE(ref);
    w.stepSeconds(0.2);
    EXPECT_FALSE(ref);
}

TEST(Object, DestroyingAComponentLeavesItsObject) {
    TestWorld w;
    auto& o = w.make("O");
    auto& r = o.addComponent<Recorder>();
    eng::Ref<Recorder> ref(&r);
    w->destroy(r);
    w.step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.getComponent<Recorder>(), nullptr);
    EXPECT_EQ(w->find("O"), &o);
}

TEST(Object, ActiveIsInheritedAndHooksFollowIt) {
    Journal j;
    TestWorld w;
    Recorder::into = &j;
    auto& parent = w.make("P");
    auto& kid = w.make("R", &parent);
    auto& r = kid.addComponent<Recorder>();
    // Drops the entries written while the recorder was added, so the checks below see just what
    // the activity changes cause.
    j.clear();
    parent.setActive(false);
    EXPECT_FALSE(kid.activeInHierarchy());
    EXPECT_TRUE(kid.activeSelf());
    EXPECT_EQ(j, (Journal{"R.disable"}));
    // The kid is already inactive through its parent, so this adds no second disable. It does keep
    // the kid off when the parent comes back, and the enable is not written until the kid's own
    // flag is set again.
    kid.setActive(false);
    parent.setActive(true);
    EXPECT_FALSE(kid.activeInHierarchy());
    kid.setActive(true);
    EXPECT_EQ(j, (Journal{"R.disable", "R.enable"}));
    r.setEnabled(false);
    EXPECT_EQ(j.back(), "R.disable");
    EXPECT_FALSE(r.isActiveAndEnabled());
}

TEST(Object, AwakeWaitsForTheFirstActivation) {
    Journal j;
    TestWorld w;
    Recorder::into = &j;
    auto& o = w.make("R");
    // Must come before addComponent: on an active object the component would awake at once.
    o.setActive(false);
    o.addComponent<Recorder>();
    w.step();
    EXPECT_TRUE(j.empty());
    o.setActive(true);
    // Awake and enable run inside setActive, while start waits for the next step.
    EXPECT_EQ(j, (Journal{"R.awake", "R.enable"}));
    w.step();
    EXPECT_EQ(j[2], "R.start");
}

// The lookups are repeated around every join and removal, so an answer kept too long would show up
// as a wrong pointer.
TEST(Object, RememberedLookupsFollowComponentsJoiningAndLeaving) {
    TestWorld w;
    auto& o = w.make("Thing");
    EXPECT_EQ(o.getComponent<Base>(), nullptr);
    auto& first = o.addComponent<Derived>();
    EXPECT_EQ(o.getComponent<Base>(), &first) << "a remembered miss is forgotten when one joins";
    auto& second = o.addComponent<Base>();
    EXPECT_EQ(o.getComponent<Base>(), &first) << "the first in order, exact type or derived";
    EXPECT_EQ(o.getComponent<Derived>(), &first);
    w->destroy(first);
    w.step();
    EXPECT_EQ(o.getComponent<Base>(), &second) << "the next one once the first is gone";
    EXPECT_EQ(o.getComponent<Derived>(), nullptr);
    w->destroy(second);
    w.step();
    EXPECT_EQ(o.getComponent<Base>(), nullptr);
}

TEST(Object, FindsByNamePathTagAndType) {
    TestWorld w;
    auto& player = w.make("Player");
    player.setTag("Player");
    auto& eyes = w.make("Eyes", &player);
    auto& cam = w.make("Cam", &eyes);
    eyes.addComponent<Derived>();
    // A path is followed from a root object, while a single name finds an object at any depth.
    // child() takes a path relative to its object, and there ".." leads to the parent.
    EXPECT_EQ(w->find("Player/Eyes/Cam"), &cam);
    EXPECT_EQ(w->find("Cam"), &cam);
    EXPECT_EQ(player.child("Eyes/Cam"), &cam);
    EXPECT_EQ(player.childAt(0), &eyes);
    EXPECT_EQ(player.findDeep("Cam"), &cam);
    EXPECT_EQ(cam.child(".."), &eyes);
    EXPECT_EQ(w->findWithTag("Player"), &player);
    EXPECT_NE(player.getComponentInChildren<Base>(), nullptr);
    EXPECT_EQ(player.getComponentInChildren<Base>()->kind(), 2) << "base type finds the derived component";
    EXPECT_NE(cam.getComponentInParent<Derived>(), nullptr);
    EXPECT_EQ(w->findObjectsOfType<Base>().size(), 1u);
    // Switching off Eyes also hides Cam below it. The component lookup skips inactive objects as
    // well, unless it is passed true.
    eyes.setActive(false);
    EXPECT_EQ(w->find("Cam"), nullptr) << "find sees active objects only";
    EXPECT_EQ(player.getComponentInChildren<Base>(), nullptr);
    EXPECT_NE(player.getComponentInChildren<Base>(true), nullptr);
}

TEST(Object, InstanceIdsAreStableAndUnique) {
    TestWorld w;
    auto& a = w.make("A");
    auto& b = w.make("B");
    auto& c = a.addComponent<Recorder>();
    EXPECT_NE(a.instanceId(), b.instanceId());
    // Components and objects are compared with each other too, so the two kinds may not number
    // themselves separately.
    EXPECT_NE(c.instanceId(), a.instanceId());
    const auto id = a.instanceId();
    w.step(3);
    EXPECT_EQ(a.instanceId(), id);
}

TEST(Transform, ParentingKeepsWorldPoseOrLocalPose) {
    TestWorld w;
    auto& p = w.make("P");
    p.transform().setPosition({10, 0, 0});
    p.transform().setRotation(eng::fromEuler({0, 90, 0}));
    auto& c = w.make("C");
    c.transform().setPosition({0, 0, 5});
    // With true the world position stays and the local one is worked out anew. With false, as for
    // D below, the local pose stays and the object moves: one unit forward of P at x = 10 gives x
    // = 11.
    c.setParent(&p, true);
    EXPECT_NEAR(glm::distance(c.transform().position(), eng::Vec3(0, 0, 5)), 0, 1e-4);
    auto& d = w.make("D");
    d.transform().setLocalPosition({0, 0, 1});
    d.setParent(&p, false);
    // Yaw 90 turns local +z to world +x.
    EXPECT_NEAR(glm::distance(d.transform().position(), eng::Vec3(11, 0, 0)), 0, 1e-4);
    EXPECT_NEAR(glm::distance(p.transform().forward(), eng::Vec3(1, 0, 0)), 0, 1e-5);
    // D is already a child of P, so this would close a loop. The call leaves P as it was, a root.
    p.setParent(&d);  // a cycle is refused
    EXPECT_EQ(p.parent(), nullptr);
}

TEST(Transform, WritingThePoseItHasIsNoChangeButAnyOtherBitsAre) {
    // Who watches a pose (the physics' still colliders) hears of real
    // changes only; a -0 where a 0 was is written, as a program may tell them apart.
    TestWorld w;
    auto& p = w.make("P");
    auto& c = w.make("C", &p);
    c.transform().setLocalPosition({1, 2, 3});
    const eng::Quat turned = eng::fromEuler({0, 30, 0});
    c.transform().setLocalRotation(turned);
    // One row of the table; heard is the expected answer both for the woken list and for the world
    // stamp.
    struct Write {
        const char* what;
        std::function<void()> write;
        bool heard;
    };
    // The rows build on each other, so their order matters. "A new position" puts the 0 in z that
    // the next row replaces with -0, and the row after that repeats the -0. Writing back the world
    // position is exact because P is still at the origin and unturned.
    const std::vector<Write> writes = {
        {"the same position", [&] { c.transform().setLocalPosition({1, 2, 3}); }, false},
        {"the same rotation", [&] { c.transform().setLocalRotation(turned); }, false},
        {"the same scale", [&] { c.transform().setLocalScale({1, 1, 1}); }, false},
        {"the same world position", [&] { c.transform().setPosition(c.transform().position()); }, false},
        {"the parent's own pose again", [&] { p.transform().setLocalPosition({0, 0, 0}); }, false},
        {"a new position", [&] { c.transform().setLocalPosition({1, 2, 0}); }, true},
        {"a -0 where the 0 was", [&] { c.transform().setLocalPosition({1, 2, -0.0f}); }, true},
        {"the same -0", [&] { c.transform().setLocalPosition({1, 2, -0.0f}); }, false},
        {"the parent moving", [&] { p.transform().setLocalPosition({0, 1, 0}); }, true},
    };
    for (const Write& x : writes) {
        SCOPED_TRACE(x.what);
        (void)w->takePoseWoken();
        // The list was emptied just above, so entries from an earlier row cannot count here. The
        // watch is set again in each round, ahead of the write it should hear.
        c.transform().watchPose();
        const std::uint64_t stamp = c.transform().worldStamp();
        x.write();
        EXPECT_EQ(w->takePoseWoken().size(), x.heard ? 1u : 0u);
        // Moving the parent must change the child's stamp even though nothing was written to the
        // child.
        EXPECT_EQ(c.transform().worldStamp() != stamp, x.heard);
    }
    // Checked by its sign bit because -0 == 0 is true, so an ordinary comparison would not notice
    // a lost sign.
    EXPECT_TRUE(std::signbit(c.transform().localPosition().z));
}

TEST(Transform, ParentingUnderAnInactiveObjectDisables) {
    Journal j;
    TestWorld w;
    Recorder::into = &j;
    auto& off = w.make("Off");
    off.setActive(false);
    auto& o = w.make("R");
    o.addComponent<Recorder>();
    j.clear();
    o.setParent(&off);
    EXPECT_FALSE(o.activeInHierarchy());
    EXPECT_EQ(j, (Journal{"R.disable"}));
}

// Passing itself as the template argument ties Instance to this type. The result of the claim is
// kept in claimed for the tests to read.
class Director : public eng::Component, public eng::SingleInstance<Director> {
public:
    bool claimed = false;
    void awake() override { claimed = claimInstance("Director:: a second director destroys itself"); }
};

TEST(SingleInstance, FirstIsTheInstanceASecondDestroysItsOwnObject) {
    TestWorld w;
    auto& first = w.make("First").addComponent<Director>();
    auto& secondObj = w.make("Second");
    // The object is active, so awake runs inside addComponent and the claim is already decided on
    // the next line.
    auto& second = secondObj.addComponent<Director>();
    EXPECT_EQ(Director::Instance, &first);
    EXPECT_TRUE(first.claimed);
    EXPECT_FALSE(second.claimed);
    EXPECT_TRUE(w.logged().contains("Director:: a second director destroys itself"));
    // Taken before the step, while the second object still exists; after it, this handle is the
    // way to see that the object went.
    eng::Ref<eng::GameObject> ref(&secondObj);
    w.step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(Director::Instance, &first);
    w->destroy(first.gameObject());
    w.step();
    EXPECT_EQ(Director::Instance, nullptr) << "the instance clears with its object";
}

TEST(SingleInstance, ReadsEmptyFromTheDestroyOnAndASuccessorClaimsInTheSameFrame) {
    TestWorld w;
    enum class Doom { Object, Parent, Component };
    // An instance can end in three ways: with its own object, with an object above it, or alone as
    // a component. All must empty Instance at the call, before the step removes anything.
    for (Doom doom : {Doom::Object, Doom::Parent, Doom::Component}) {
        SCOPED_TRACE(static_cast<int>(doom));
        auto& parent = w.make("Parent");
        auto& dying = w.make("Old", &parent).addComponent<Director>();
        ASSERT_EQ(Director::Instance, &dying);
        if (doom == Doom::Object) w->destroy(dying.gameObject());
        if (doom == Doom::Parent) w->destroy(parent);
        if (doom == Doom::Component) w->destroy(dying);
        EXPECT_EQ(Director::Instance, nullptr) << "no reader later in this frame sees the dying one";
        EXPECT_FALSE(Director::Instance);
        // The old director still exists at this point, and its successor can claim because
        // Instance already reads empty.
        auto& next = w.make("New").addComponent<Director>();
        EXPECT_TRUE(next.claimed);
        EXPECT_EQ(Director::Instance, &next);
        w.step();
        // The step removes the old director after the new one has claimed. Clearing Instance there
        // without asking whom it names would wipe out the successor.
        EXPECT_EQ(Director::Instance, &next) << "the old one's end leaves its successor alone";
        w->destroy(next.gameObject());
        w->destroy(parent);
        w.step();
        EXPECT_EQ(Director::Instance, nullptr);
    }
}

TEST(SingleInstance, ADelayedDestroyKeepsTheInstanceUntilItIsDue) {
    TestWorld w;
    auto& d = w.make("Later").addComponent<Director>();
    w->destroy(d.gameObject(), 1.0f);
    // With a delay Instance is not emptied at the call, as it is for an immediate destroy, but
    // when the second has passed.
    EXPECT_EQ(Director::Instance, &d);
    w.stepSeconds(1.1);
    EXPECT_EQ(Director::Instance, nullptr);
}

}  // namespace
