// Events (code listeners have owners and stop with them) and the
// invariant hook (our own errors, never what the design tolerates).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/level/event.h"
#include "test_world.h"

using corvalt::test::TestWorld;

namespace {

// A component whose listener touches its own memory, as a `[this]` lambda does.
struct Listening : eng::Component {
    int heard = 0;
    void listenTo(eng::Event& e) {
        e.addListener(*this, [this] { ++heard; });
    }
};

TEST(Event, AnOwnersListenerRunsWhileItLivesAndNeverAfter) {
    TestWorld w;
    eng::Event event;
    auto& kept = w.make("Kept").addComponent<Listening>();
    auto& doomed = w.make("Doomed").addComponent<Listening>();
    kept.listenTo(event);
    doomed.listenTo(event);
    int unowned = 0;
    event.addListener([&] { ++unowned; });

    event.invoke();
    EXPECT_EQ(doomed.heard, 1);

    w->destroy(doomed.gameObject());
    w.step();  // its memory is gone now: a run of its lambda would write into freed memory
    event.invoke();
    event.invoke();
    EXPECT_EQ(kept.heard, 3);
    EXPECT_EQ(unowned, 3);
}

}  // namespace

#include "engine/core/invariant.h"
#include "engine/scene/single_instance.h"

namespace {

std::vector<std::string>* brokenInto = nullptr;
void recordBroken(const char* what, const char* /*file*/, int /*line*/) { brokenInto->push_back(what); }

// Installs the recording handler for one test and puts the previous one back.
struct RecordInvariants {
    std::vector<std::string> broken;
    eng::InvariantHandler previous;
    RecordInvariants() : previous((brokenInto = &broken, eng::setInvariantHandler(&recordBroken))) {}
    ~RecordInvariants() {
        eng::setInvariantHandler(previous);
        brokenInto = nullptr;
    }
};

struct Lonely : eng::Component, eng::SingleInstance<Lonely> {
    void awake() override { claimInstance(); }
};

TEST(Invariants, DereferencingAnEmptyHandleOrAMissingInstanceBreaksOne) {
    RecordInvariants record;
    TestWorld w;
    eng::Ref<eng::GameObject> gone(&w.make("Gone"));
    w->destroy(*gone);
    w.step();
    EXPECT_EQ(gone.operator->(), nullptr);
    EXPECT_EQ(Lonely::Instance.operator->(), nullptr);
    EXPECT_EQ(record.broken,
              (std::vector<std::string>{"dereferenced an empty handle", "used a single instance where there is none"}));
}

TEST(Invariants, AskingWhetherAHandleIsSetBreaksNone) {
    RecordInvariants record;
    TestWorld w;
    eng::Ref<eng::GameObject> none;
    EXPECT_FALSE(none);
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_EQ(Lonely::Instance.get(), nullptr);
    // What the game tolerates, as a missing scene reference or component,
    // stays a log line: a scene load of a missing level breaks none either.
    EXPECT_FALSE(w.load("NoSuchLevel"));
    EXPECT_TRUE(record.broken.empty());
}

}  // namespace
