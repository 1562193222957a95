// Events: code listeners have owners and stop with them.

#include <gtest/gtest.h>

#include <memory>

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
