// The development input overlay: its canvas texts, pausing with Space, the
// data log's clearing and trimming.

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "input/input_manager.h"
#include "input/input_tester.h"
#include "spine_fixture.h"

namespace corvalt::test {
namespace {

// Builds a small canvas with an overlay in a fresh world, then drives it with key taps and reads
// the effect from the texts, the time scale and the log. The two constructor flags leave out the
// pause indicator or the input manager, so the same set-up also serves the error cases. The
// pointers refer to objects owned by the world, and indicator stays null when the scene is
// incomplete.
struct TesterScene {
    SpineWorld w;
    InputTester* tester = nullptr;
    eng::Text* results = nullptr;
    eng::Text* data = nullptr;
    eng::GameObject* indicator = nullptr;
    explicit TesterScene(bool complete = true, bool manager = true) {
        w->beginBatch();
        if (manager) w.make("Input").addComponent<InputManager>();
        eng::GameObject& canvas = w.make("TesterCanvas");
        canvas.addComponent<eng::Canvas>();
        results = &w.make("InputResults", &canvas).addComponent<eng::Text>();
        data = &w.make("DataLog", &canvas).addComponent<eng::Text>();
        if (complete) {
            indicator = &w.make("PauseIndicator", &canvas);
            indicator->addComponent<eng::Text>();
        }
        tester = &w.make("Tester", &canvas).addComponent<InputTester>();
        // The whole canvas is built inside one batch, so its named texts are all there when the
        // batch ends and the first step runs.
        w->endBatch();
        w.step();
    }
    // Each tap takes two steps, one with the key down and one with it up. Without the second,
    // another tap of the same key would not be a new press.
    void tapKey(eng::Key k) {
        w.input().setKey(k, true);
        w.step();
        w.input().setKey(k, false);
        w.step();
    }
};

TEST(InputTester, SpacePausesAndResumesWithTheIndicator) {
    TesterScene s;
    EXPECT_FALSE(s.indicator->activeSelf()) << "starts hidden";
    for (const auto& line : s.w.logged().lines()) EXPECT_EQ(line.text.find("VekInputTester::"), std::string::npos);
    s.tapKey(eng::Key::Space);
    EXPECT_TRUE(s.tester->paused());
    EXPECT_FLOAT_EQ(s.w->time().timeScale, 0.0f);
    EXPECT_TRUE(s.indicator->activeSelf());
    // While running, the overlay rewrites this text, so a marker that survives a step proves that
    // the pause stops the rewriting. Its disappearance after the second tap proves that it
    // resumed.
    s.results->text = "kept while paused";
    s.w.step();
    EXPECT_EQ(s.results->text, "kept while paused");
    s.tapKey(eng::Key::Space);
    EXPECT_FLOAT_EQ(s.w->time().timeScale, 1.0f);
    EXPECT_FALSE(s.indicator->activeSelf());
    EXPECT_EQ(s.results->text, "");
}

TEST(InputTester, TheDataLogIsClearedByBackspaceAndTrimmedPastItsLimit) {
    TesterScene s;
    s.data->text = std::string(1025, 'a');
    // The marker sits at the first position that must survive the trim: cutting 512 characters
    // from the front of 1025 leaves 513 and brings index 512 to the front.
    s.data->text[512] = 'b';
    s.w.step();
    ASSERT_EQ(s.data->text.size(), 513u);
    EXPECT_EQ(s.data->text.front(), 'b');
    // Trimming starts above 1024, so a log of exactly that length is left whole until Backspace
    // empties it.
    s.data->text = std::string(1024, 'c');
    s.w.step();
    EXPECT_EQ(s.data->text.size(), 1024u) << "at the limit it stays";
    s.tapKey(eng::Key::Backspace);
    EXPECT_EQ(s.data->text, "");
}

// Only the indicator is absent here, but the one message covers all three texts, so it names the
// other two as well.
TEST(InputTester, MissingTextsAndAMissingManagerAreReported) {
    TesterScene s(false, false);
    EXPECT_TRUE(s.w.logged().contains(
        "VekInputTester:: Canvas is missing Text child called 'InputResults', 'DataLog', or 'PauseIndicator'! "
        "Testing won't work.'"));
    EXPECT_TRUE(s.w.logged().contains(
        "VekInputTester:: There is no instance of VekInputManager in your scene. Add one for input testing to work "
        "correctly."));
    s.tapKey(eng::Key::Space);  // still pauses, without an indicator
    EXPECT_FLOAT_EQ(s.w->time().timeScale, 0.0f);
}

// The overlay logs the very line that the input manager uses for its duplicates, and the first
// instance stays in charge.
TEST(InputTester, ASecondTesterWarnsAsADuplicateManagerDoesAndGoes) {
    TesterScene s;
    s.w.make("Tester2").addComponent<InputTester>();
    s.w.step();
    EXPECT_TRUE(s.w.logged().contains(InputManager::kDuplicateLine));
    EXPECT_EQ(s.w->find("Tester2"), nullptr);
    EXPECT_EQ(InputTester::Instance, s.tester);
}

}  // namespace
}  // namespace corvalt::test
