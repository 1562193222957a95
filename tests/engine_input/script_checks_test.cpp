// Scripted input against the project: names the bindings do not define are
// errors, touches off the screen and events the run never reaches are said
// once, and playback costs the same each frame however long the script.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/input/input.h"
#include "engine/input/script.h"
#include "test_world.h"

using corvalt::test::projectRoot;
using corvalt::test::TestWorld;

namespace {

// Tests input scripts in two stages: text is turned into an InputScript, with its faults gathered
// in a Problems list, and a ScriptPlayer system then plays the script in a TestWorld that is
// stepped by hand. Checking names needs the project's assets, so that test goes through
// loadForProject, which puts the text in a temporary file for InputScript::load; the other tests
// parse strings without assets. Playback is judged by the world's log, the player's counters and
// the pointer state left in the input.
eng::InputScript loadForProject(TestWorld& w, const std::string& text, eng::Problems& problems) {
    const auto file = std::filesystem::temp_directory_path() / ("corvalt-script-" + std::to_string(getpid()) + ".txt");
    // The unnamed stream closes at the end of this statement, so the text is on disk before load
    // opens the file.
    std::ofstream(file) << text;
    auto script = eng::InputScript::load(file.string(), problems, &w.levels().assets());
    std::filesystem::remove(file);
    return script;
}

std::size_t linesWith(TestWorld& w, std::string_view part) {
    std::size_t n = 0;
    // Adds 0 or 1 per line, so a line that holds the part twice still counts once.
    for (const auto& l : w.logged().lines()) n += l.text.find(part) != std::string::npos;
    return n;
}

TEST(ScriptNames, UnknownButtonsAndAxesAreErrorsListingTheNames) {
    TestWorld w(projectRoot());
    struct Case {
        const char* line;
        const char* expected;  // the start of the message
    };
    const Case cases[] = {
        {"frame 1 tap Interract", "unknown button 'Interract' (buttons: Cancel, Close, Crouch, "},
        {"frame 1 down Jum", "unknown button 'Jum' (buttons: "},
        {"time 1 axis Horizontl 0.5", "unknown axis 'Horizontl' (axes: Gamepad Look X, "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        eng::Problems p;
        // The leading comment line pushes the bad line to 2, which shows that comments count in
        // the reported line numbers.
        loadForProject(w, std::string("# walk\n") + c.line + "\n", p);
        ASSERT_EQ(p.size(), 1u) << p.text();
        EXPECT_EQ(p.all()[0].where, "line 2");
        EXPECT_TRUE(p.all()[0].what.starts_with(c.expected)) << p.all()[0].what;
    }
    // Names the bindings define, an axis used as a button, and raw devices pass.
    eng::Problems p;
    loadForProject(w, "frame 1 tap Put In Inventory\nframe 2 down Horizontal\nframe 3 axis Vertical 1\n"
                      "frame 4 key tap E\nframe 5 pad tap A\n", p);
    EXPECT_TRUE(p.empty()) << p.text();
}

TEST(ScriptNames, AFileOfGarbageGivesABoundedPrintableReport) {
    std::string junk;
    for (int i = 0; i < 5000; ++i) junk += "frame \x01\xfe \x1b[2J x y\n";
    eng::Problems p;
    eng::InputScript::parse(junk, "junk.bin", p);
    // size() counts the problems found, while all() holds the first 100 and one closing entry for
    // the rest: 5000 - 100 = 4900.
    EXPECT_EQ(p.size(), 5000u);
    ASSERT_EQ(p.all().size(), 101u);
    EXPECT_EQ(p.all().back().format(), "junk.bin: and 4900 more problems");
    const std::string text = p.text();
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_NE(text.find("junk.bin: line 1: '\\x01\\xfe' is not a frame number or a time\n"), std::string::npos) << p.all()[0].format();
}

TEST(ScriptPlayback, TouchesOffTheScreenAreSaidOnce) {
    TestWorld w;
    eng::Problems p;
    w->addSystem<eng::ScriptPlayer>(eng::InputScript::parse(
        "frame 1 click 2000 10\nframe 3 touch 1 down -5 10\nframe 5 drag 0 0 10 900 2\nframe 9 click 10 10\n", "off.txt", p));
    ASSERT_TRUE(p.empty());
    w.step(12);
    // Three events leave the 1280x720 screen (x 2000, x -5 and a drag ending at y 900), yet one
    // line is logged, for the first of them.
    EXPECT_EQ(linesWith(w, "lies outside the 1280x720 screen"), 1u);
    EXPECT_TRUE(linesWith(w, "off.txt: line 1: (2000, 10) lies outside") == 1);
}

TEST(ScriptPlayback, EventsAfterTheRunsEndAreSaidOnce) {
    TestWorld w;
    eng::Problems p;
    auto& player = w->addSystem<eng::ScriptPlayer>(
        eng::InputScript::parse("frame 2 tap Interact\nframe 50 tap Interact\ntime 30 axis Horizontal 1\n", "late.txt", p));
    w.step(10);
    // Ten steps play the event of frame 2 and leave those of frame 50 and second 30, hence 2
    // events. The second call must add no line.
    player.endOfRun(w.world());
    player.endOfRun(w.world());
    EXPECT_EQ(linesWith(w, "after the run's end"), 1u);
    EXPECT_TRUE(w.logged().contains("late.txt: 2 events after the run's end never played (the first on line 2)"));

    TestWorld done;
    auto& all = done->addSystem<eng::ScriptPlayer>(eng::InputScript::parse("frame 2 tap Interact\n", "x.txt", p));
    done.step(5);
    all.endOfRun(done.world());
    EXPECT_EQ(linesWith(done, "after the run's end"), 0u);
    EXPECT_TRUE(all.finished());
}

TEST(ScriptPlayback, ManyLongDragsPlayOneStepAtATime) {
    // A hundred drags of a hundred thousand steps each: the steps are made as
    // they play, so the first frames are as cheap as any other.
    std::string text;
    // Drag i starts on frame 1 + i, so after 120 steps the hundred drags are under way and none is
    // near its end. Expanded up front they would make 100 x 100000 = 10 million events.
    for (int i = 0; i < 100; ++i) text += "frame " + std::to_string(1 + i) + " drag 0 0 1000 500 100000\n";
    TestWorld w;
    eng::Problems p;
    auto& player = w->addSystem<eng::ScriptPlayer>(eng::InputScript::parse(text, "long.txt", p));
    ASSERT_TRUE(p.empty());
    w.step(120);
    const eng::PointerState* drag = w.input().pointer(eng::kScriptDragPointer);
    ASSERT_NE(drag, nullptr);
    EXPECT_TRUE(drag->held);
    EXPECT_FALSE(player.finished());
    EXPECT_LT(player.pendingCount(), 200u) << "one follow-up per drag at a time";
}

}  // namespace
