/*
 * Checks which trace channels reach the log, first with a tracer of its own read through a memory
 * sink, then inside a world whose scene loads write to it.
 */
#include "engine/core/trace.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "fixtures/test_world.h"

namespace {

TEST(Trace, OnlyChannelsAskedForWrite) {
    eng::Log log;
    eng::MemorySink sink;
    log.attach(&sink);
    eng::Tracer tracer(log, {"lives"});
    tracer.line("lives", "2 (23:11)");
    tracer.line("scenes", "loaded 1Menu");
    ASSERT_EQ(sink.lines().size(), 1u);
    EXPECT_EQ(sink.lines()[0].text, "trace lives: 2 (23:11)");

    // Lets through channels that were not named, so the "scenes" line dropped above now arrives.
    tracer.enable("all");
    tracer.line("scenes", "loaded 1Menu");
    EXPECT_TRUE(sink.contains("trace scenes: loaded 1Menu"));
    log.detach(&sink);
}

TEST(Trace, SceneChangesAreTracedOnceLoaded) {
    corvalt::test::TestWorld w;
    w.services().tracer.enable("scenes");
    ASSERT_TRUE(w.load("Sandbox"));
    EXPECT_EQ(w.logged().count("trace scenes: loaded Sandbox"), 1u);
    EXPECT_FALSE(w.load("NoSuchScene"));
    EXPECT_FALSE(w.logged().contains("trace scenes: loaded NoSuchScene"));
}

}  // namespace
