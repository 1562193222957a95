/*
 * Tests the two players that run along a fixed length of time: the clip player, which calls
 * operations at markers, and the timeline director, which sends signals, switches objects on and
 * off and plays animator states. Both are stepped through known times and judged by what a
 * recorder or listener received. Much of it concerns the edges: markers exactly at the start or
 * end, one long frame passing several markers, stopping part-way, and what is left behind after
 * the end.
 */
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/timeline.h"

using namespace corvalt::test;

namespace {

// Adds a player with one 1.5 s clip whose markers lie at 0.5, 1.0 and exactly at the end.
// Automatic play is off, so nothing moves until a test calls play(). The object owns the returned
// player.
eng::ClipPlayer& curtain(eng::GameObject& o) {
    auto& p = o.addComponent<eng::ClipPlayer>();
    eng::AnimationClipDef c;
    c.name = "Cortina";
    c.length = 1.5f;
    // The argument's type has to suit the operation: Count takes a whole number, Mark a string.
    c.events = {{0.5f, "Count", 1}, {1.0f, "Count", 2}, {1.5f, "Mark", std::string("end")}};
    p.clips = {c};
    p.playAutomatically = false;
    return p;
}

}  // namespace

TEST(ClipPlayer, PlaysBackwardsFromItsEnd) {
    AnimWorld w;
    auto& o = w.make("Cortina");
    auto& rec = o.addComponent<AnimRecorder>();
    auto& p = curtain(o);
    w.step();
    EXPECT_FLOAT_EQ(p.length("Cortina"), 1.5f);
    // An unknown clip has length 0 and is not an error.
    EXPECT_FLOAT_EQ(p.length("Nope"), 0);
    eng::ClipState* s = p.state("Cortina");
    ASSERT_NE(s, nullptr);
    s->speed = -1;
    // Without this the clip would begin at 0, which is already the end when it plays backwards.
    s->time = s->length;
    p.play("Cortina");
    w.step();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"end"})) << "the marker at the start point fires first";
    // The 1.6 s cover the whole 1.5 s on the way back, passing 1.0 first and then 0.5.
    w.stepSeconds(1.6);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"end", "count 2", "count 1"}));
    EXPECT_FALSE(p.isPlaying()) << "stopped at its start";
    // Forwards at double speed from the beginning.
    EXPECT_TRUE(p.play("Cortina", 2, 0));
    // At double speed 0.55 s is 1.1 s of clip, so the markers at 0.5 and 1.0 have fired and bring
    // the three earlier calls to five.
    w.stepSeconds(0.55);
    EXPECT_EQ(rec.calls.size(), 5u);
    EXPECT_TRUE(p.isPlaying("Cortina"));
    // Now 2.1 s of clip time have gone by, more than its 1.5 s, so the end marker has fired too.
    w.stepSeconds(0.5);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_FLOAT_EQ(p.state("Cortina")->time, 0) << "a finished clip is rewound";
    EXPECT_EQ(rec.calls.back(), "end");
}

TEST(ClipPlayer, SpeedZeroHoldsAndUnknownClipsAreLogged) {
    AnimWorld w;
    auto& o = w.make("Prop");
    auto& rec = o.addComponent<AnimRecorder>();
    auto& p = curtain(o);
    // The arguments are speed and then start time: the clip is held at 0.4, just short of its
    // first marker.
    p.play("Cortina", 0, 0.4f);
    w.stepSeconds(1);
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_FLOAT_EQ(p.state("Cortina")->time, 0.4f);
    EXPECT_FALSE(p.play("Persiana"));
    EXPECT_TRUE(w.logged().contains("ClipPlayer on 'Prop': no clip 'Persiana'"));
}

namespace {

// A world with a director, two shots and a recorder, bound by the track names that the timelines
// use. The listeners capture this, so a Cinema must stay where it was built and not be copied or
// moved.
struct Cinema {
    AnimWorld w;
    eng::GameObject* director = nullptr;
    eng::TimelineDirector* dir = nullptr;
    eng::GameObject* shot1 = nullptr;
    eng::GameObject* shot2 = nullptr;
    AnimRecorder* story = nullptr;
    std::vector<std::string> heard;
    int played = 0;
    int stopped = 0;

    explicit Cinema(const std::string& json) {
        director = &w.make("Cinematic");
        shot1 = &w.make("Shot1");
        shot2 = &w.make("Shot2");
        // Shot1 begins inactive and Shot2 active, so a test can tell an object put back to its
        // earlier state from one set by its track.
        shot1->setActive(false);
        auto& storyObj = w.make("Story");
        story = &storyObj.addComponent<AnimRecorder>();
        dir = &director->addComponent<eng::TimelineDirector>();
        // Each test calls play() itself, after adding listeners or changing the wrap mode.
        dir->playOnAwake = false;
        dir->timeline = assetFrom<eng::Timeline>(json);
        dir->bind("Shot1", shot1);
        dir->bind("Shot2", shot2);
        dir->bind("Story", &storyObj);
        dir->addSignalListener([this](const std::string& s) { heard.push_back(s); });
        dir->played.addListener([this] { ++played; });
        dir->stopped.addListener([this] { ++stopped; });
    }
};

// The signals of the two tracks interleave: start at 0, a at 0.5, b at 1.0, c at 1.2, the
// operation at 1.9 and end at 2.0. Firing track by track would put b before a.
const char* kTwoTracks = R"({ "asset": "Timeline", "duration": 2,
  "tracks": [
    { "name": "Story", "signals": [ { "time": 0, "name": "start" }, { "time": 1.0, "name": "b" },
                                    { "time": 1.9, "op": "Mark", "arg": "op at 1.9" } ] },
    { "name": "Other", "signals": [ { "time": 0.5, "name": "a" }, { "time": 1.2, "name": "c" },
                                    { "time": 2.0, "name": "end" } ] },
    { "name": "Shot1", "activation": [ [0.5, 1.5] ] },
    { "name": "Shot2", "activation": [ [0, 0.5] ], "postPlayback": "Inactive" } ] })";

}  // namespace

TEST(Timeline, SignalsFireInTimeOrderAcrossTracksAndAFrameSteppingOverThem) {
    Cinema c(kTwoTracks);
    c.dir->play();
    // The played event is raised inside play(), before any frame.
    EXPECT_EQ(c.played, 1);
    c.w.step();
    EXPECT_EQ(c.heard, (std::vector<std::string>{"start"}));
    // One long frame passes a, b and c: all fire, in time order.
    c.w->step(1.3f);
    EXPECT_EQ(c.heard, (std::vector<std::string>{"start", "a", "b", "c"}));
    // The clock stands at about 1.32 s, so the operation at 1.9 is not yet due.
    EXPECT_TRUE(c.story->calls.empty());
    // Brings the total to about 2.12 s, past the duration of 2, so the signal placed exactly at
    // the end must have fired as well.
    c.w.stepSeconds(0.8);
    EXPECT_EQ(c.story->calls, (std::vector<std::string>{"op at 1.9"})) << "an op reaches the track's object";
    EXPECT_EQ(c.heard.back(), "end");
    EXPECT_EQ(c.stopped, 1) << "the end stops it";
    EXPECT_FALSE(c.dir->isPlaying());
    EXPECT_DOUBLE_EQ(c.dir->time(), 0);
    // A further second shows that the finished timeline neither stops twice nor starts over.
    c.w.stepSeconds(1);
    EXPECT_EQ(c.stopped, 1);
    EXPECT_EQ(std::count(c.heard.begin(), c.heard.end(), "a"), 1);
}

TEST(Timeline, ActivationFollowsTheSpansAndRevertsAtTheEnd) {
    Cinema c(kTwoTracks);
    c.dir->play();
    // Checked before any frame: play() itself applies the spans at time 0, where Shot2 is on and
    // Shot1 is not.
    EXPECT_FALSE(c.shot1->activeSelf());
    EXPECT_TRUE(c.shot2->activeSelf());
    c.w.stepSeconds(0.75);
    EXPECT_TRUE(c.shot1->activeSelf());
    EXPECT_FALSE(c.shot2->activeSelf());
    // At about 1.65 s the time is past Shot1's span, which ends at 1.5, but still short of the
    // duration, so the stop below cuts it off early.
    c.w.stepSeconds(0.9);
    EXPECT_FALSE(c.shot1->activeSelf());
    c.dir->stop();
    EXPECT_EQ(c.stopped, 1);
    EXPECT_FALSE(c.shot1->activeSelf()) << "reverted to how it was before play";
    EXPECT_FALSE(c.shot2->activeSelf()) << "left inactive, as its track says";
    c.dir->stop();
    EXPECT_EQ(c.stopped, 1) << "stopping a stopped director is quiet";
}

TEST(Timeline, ReceiversAndStopFromASignal) {
    Cinema c(R"({ "asset": "Timeline", "duration": 5,
      "tracks": [ { "name": "Story", "signals": [ { "time": 1, "name": "FinCine" }, { "time": 2, "name": "late" } ] } ] })");
    // Added after the listener that records into heard, which still notes the signal that stops
    // the director.
    c.dir->addSignalListener([&](const std::string& s) {
        if (s == "FinCine") c.dir->stop();
    });
    c.dir->play();
    // One frame of 3 s covers both signals, so the stop has to take effect between two signals of
    // the same frame.
    c.w->step(3.0f);
    EXPECT_EQ(c.heard, (std::vector<std::string>{"FinCine"})) << "nothing fires after a signal stopped it";
    EXPECT_EQ(c.stopped, 1);
}

TEST(Timeline, HoldAndLoopWraps) {
    Cinema hold(R"({ "asset": "Timeline", "duration": 1, "tracks": [ { "name": "Story", "signals": [ { "time": 0.5, "name": "x" } ] } ] })");
    hold.dir->wrapMode = eng::TimelineWrap::Hold;
    hold.dir->play();
    hold.w.stepSeconds(2);
    EXPECT_TRUE(hold.dir->isPlaying());
    // The time is held at the duration and does not run on with the world's 2 s.
    EXPECT_DOUBLE_EQ(hold.dir->time(), 1.0);
    EXPECT_EQ(hold.heard.size(), 1u);
    EXPECT_EQ(hold.stopped, 0);

    Cinema loop(R"({ "asset": "Timeline", "duration": 1, "tracks": [ { "name": "Story", "signals": [ { "time": 0.5, "name": "x" } ] } ] })");
    loop.dir->wrapMode = eng::TimelineWrap::Loop;
    loop.dir->play();
    loop.w.stepSeconds(3.2);
    // In 3.2 s of looping the signal comes at 0.5, 1.5 and 2.5; the next would be at 3.5.
    EXPECT_EQ(loop.heard.size(), 3u);
}

TEST(Timeline, PausedAndTimeScaleZeroHold) {
    Cinema c(kTwoTracks);
    c.dir->play();
    c.w.step();
    c.dir->pause();
    c.w.stepSeconds(1);
    // The one signal heard is "start", from the frame before the pause.
    EXPECT_EQ(c.heard.size(), 1u);
    c.dir->resume();
    // Set right after resuming, so it is now the time scale, not the pause, that holds the
    // director.
    c.w->setTimeScale(0);
    c.w.stepSeconds(1);
    EXPECT_EQ(c.heard.size(), 1u);
    c.dir->unscaledTime = true;
    c.w.stepSeconds(0.6);
    // On unscaled time the clock reaches about 0.62 s, past a at 0.5 but short of b at 1.0.
    EXPECT_EQ(c.heard.size(), 2u);
}

TEST(Timeline, AnimationTrackPlaysStatesOnTheBoundAnimator) {
    AnimWorld w;
    auto& d = w.make("Director");
    auto& hunter = w.make("Hunter");
    auto& anim = hunter.addComponent<eng::Animator>();
    anim.controller = assetFrom<eng::AnimatorController>(R"({ "asset": "AnimatorController",
        "states": [ { "name": "Idle", "loop": true }, { "name": "Cogida", "length": 2 } ] })");
    auto& dir = d.addComponent<eng::TimelineDirector>();
    dir.timeline = assetFrom<eng::Timeline>(R"({ "asset": "Timeline", "duration": 2,
        "tracks": [ { "name": "Hunter", "animation": [ { "time": 0.5, "state": "Cogida" } ] } ] })");
    // Bound before the first step, because the director starts by itself in that step.
    dir.bind("Hunter", &hunter);
    w.step();  // playOnAwake: starts in the start phase
    EXPECT_TRUE(dir.isPlaying());
    // Passes the entry at 0.5 s. The state lasts 2 s, so it is still the current one when checked.
    w.stepSeconds(0.6);
    EXPECT_EQ(anim.currentStateName(), "Cogida");
}

TEST(Timeline, LoaderReportsProblems) {
    // Passed to assetFrom so that the expected problems are collected here and do not fail the
    // test.
    eng::Problems p;
    assetFrom<eng::Timeline>(R"({ "asset": "Timeline", "duration": 2, "tracks": [
        { "name": "A", "signals": [ { "time": 3, "name": "late" }, { "time": 1 } ] },
        { "name": "A", "activation": [ [1, 0.5], [0] ], "postPlayback": "Sometimes" },
        { "signals": [] } ] })",
                             &p);
    const std::string text = p.text();
    for (const char* says : {"lies outside the timeline", "needs a \"time\" and a \"name\" or an \"op\"",
                             "a second track with this name", "a span ends before it starts",
                             "expected a span [start, end]", "\"Revert\", \"Active\", \"Inactive\" or \"LeaveAsIs\"",
                             "each track needs a \"name\""})
        EXPECT_NE(text.find(says), std::string::npos) << says << "\n" << text;
    // The missing duration needs a text of its own, since the first one has to give a duration for
    // its late signal to lie outside.
    eng::Problems none;
    assetFrom<eng::Timeline>(R"({ "asset": "Timeline", "tracks": [] })", &none);
    EXPECT_NE(none.text().find("needs a \"duration\""), std::string::npos);
}

TEST(Timeline, ProjectTimelineLoadsFromData) {
    TestWorld w;
    EXPECT_TRUE(w.levels().validateAsset("data/anim/demo_cinematic.json").empty());
}
