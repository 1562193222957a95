// The input manager: frame-exact went-down / went-up whatever the order of
// the readers, the page buttons from the right stick on real time, the run
// trigger and key, the crouch keys, flushing, and the errors for ids asked of
// the wrong dictionary.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/input/input.h"
#include "input/input_manager.h"
#include "spine_fixture.h"

namespace corvalt::test {
namespace {

using B = eInput;

// What a reader saw of one virtual button in one frame.
struct Seen {
    bool held = false;
    bool down = false;
    bool up = false;
};

// Reads a virtual button every frame; Order places it before or after the
// manager among the per-frame updates, or in the late step.
template <int Order>
class Probe : public eng::Component {
public:
    // Every instance of the template has its own order but the same code. An order below 1000
    // makes the probe record in update, and 1000 or more makes it record in lateUpdate, so each
    // probe takes one reading per frame.
    static constexpr int kExecutionOrder = Order;
    B id = B::INPUT_INTERACT;
    // Keyed by the frame number during which the reading was taken, so a test can run several
    // steps and then ask about any one of them.
    std::map<std::uint32_t, Seen> seen;
    void update() override {
        if (Order < 1000) note();
    }
    void lateUpdate() override {
        if (Order >= 1000) note();
    }
    void note() {
        InputManager* im = InputManager::Instance;
        // With no manager the frame is left out of the map rather than stored as all false, so
        // expectEdges fails on it instead of passing a frame that nobody read.
        if (!im) return;
        seen[world().time().frameCount] = {im->GetButton(id), im->GetButtonDown(id), im->GetButtonUp(id)};
    }
};
using EarlyProbe = Probe<-5000>;
using LateProbe = Probe<5000>;
using LateStepProbe = Probe<1000>;

// Runs one manager and three probes in a real world. A test sets buttons or axes, steps the world,
// and then checks either what the probes recorded during the frames or what the manager answers
// between them. Asked between steps, the manager answers as for the frame that has just run.
class InputManagerTest : public ::testing::Test {
protected:
    SpineWorld tw;
    // These four pointers do not own anything: the components belong to objects of tw and are
    // valid as long as it is.
    InputManager* im = nullptr;
    EarlyProbe* early = nullptr;
    LateProbe* late = nullptr;
    LateStepProbe* lateStep = nullptr;

    void SetUp() override {
        eng::GameObject& o = tw.make("Input");
        im = &o.addComponent<InputManager>();
        eng::GameObject& p = tw.make("Probes");
        early = &p.addComponent<EarlyProbe>();
        late = &p.addComponent<LateProbe>();
        lateStep = &p.addComponent<LateStepProbe>();
        // The first step gets the manager and the probes running, so a test body starts with
        // Instance set and no input given yet.
        tw.step();
    }
    // Call this before the frames of interest, because readings already in the maps were taken
    // with the earlier id. All three probes watch the same button, which lets expectEdges compare
    // them.
    void watch(B id) { early->id = late->id = lateStep->id = id; }
    // Between steps the counter already holds the number of the frame that the next step will run.
    // Take it before stepping: with n read here, step(3) covers n, n + 1 and n + 2.
    std::uint32_t nextFrame() { return tw->time().frameCount; }
    // Every reader agrees on went-down and went-up in that frame.
    void expectEdges(std::uint32_t frame, bool down, bool up) {
        // A test calls this for several frames in a row, so the trace tells which of them failed.
        SCOPED_TRACE("frame " + std::to_string(frame));
        // The map type does not depend on the template's order, which is why pointers into three
        // different probe classes fit in one list.
        for (const auto* seen : {&early->seen, &late->seen, &lateStep->seen}) {
            // This guards the at() calls below, which would throw for a frame that was not
            // recorded. A failure leaves this helper but not the test that called it.
            ASSERT_TRUE(seen->count(frame));
            EXPECT_EQ(seen->at(frame).down, down);
            EXPECT_EQ(seen->at(frame).up, up);
        }
    }
    // Counts went-down readings, not held frames. A press made by the first step reads as down
    // after the second, so it takes at least two frames to count a press that starts now.
    int presses(B id, int frames) {
        int n = 0;
        for (int i = 0; i < frames; ++i) {
            tw.step();
            if (im->GetButtonDown(id)) ++n;
        }
        return n;
    }
};

// The manager stores the press in frame n and reports went-down in n + 1. A probe that runs before
// the manager in frame n cannot know of the press yet, while one that runs after it can, so
// reporting the edge one frame later is what gives them all the same answer.
TEST_F(InputManagerTest, APressReadsAsDownInTheNextFrameForEveryReader) {
    watch(B::INPUT_INTERACT);
    const std::uint32_t n = nextFrame();
    tw.press("Interact");
    tw.step(3);
    expectEdges(n, false, false);
    expectEdges(n + 1, true, false);
    expectEdges(n + 2, false, false);
    // Held from the manager's update of frame N on: every update after it sees it.
    EXPECT_TRUE(late->seen.at(n).held);
    EXPECT_TRUE(lateStep->seen.at(n).held);
    // The early probe ran ahead of the manager in frame n, so n + 1 is the first frame in which it
    // is certain to see the button held.
    EXPECT_TRUE(early->seen.at(n + 1).held);

    const std::uint32_t m = nextFrame();
    tw.release("Interact");
    tw.step(3);
    expectEdges(m, false, false);
    expectEdges(m + 1, false, true);
    expectEdges(m + 2, false, false);
    EXPECT_FALSE(late->seen.at(m).held);
}

// A button that was not pressed yet has -5 as its last pressed frame. The edge is reported in the
// frame after the stored one, which would be -4 and matches no real frame; a start value of 0
// would read as a press in frame 1.
TEST_F(InputManagerTest, NoButtonReadsAsDownOrUpInTheFirstFrames) {
    watch(B::INPUT_CLOSE);
    tw.step(5);
    for (std::uint32_t f = 1; f < 6; ++f) expectEdges(f, false, false);
}

// The virtual button keeps one state for both sources and does not count them, so the first
// release ends the press although the other source is still down. The run button behaves
// differently, as the trigger tests below show.
TEST_F(InputManagerTest, TwoSourcesOfOneButtonPressOnceAndTheFirstReleaseReleases) {
    watch(B::INPUT_INTERACT);
    const std::uint32_t n = nextFrame();
    tw.press("Interact");
    tw.press("Gamepad Interact");
    tw.step(3);
    expectEdges(n + 1, true, false);
    // The second source must not move the stored frame. The field is signed because it starts at
    // -5, hence the cast of the unsigned frame number.
    EXPECT_EQ(im->button(B::INPUT_INTERACT)->lastPressedFrame, static_cast<std::int32_t>(n));

    const std::uint32_t m = nextFrame();
    tw.release("Gamepad Interact");
    tw.step(3);
    expectEdges(m + 1, false, true);
    EXPECT_FALSE(im->GetButton(B::INPUT_INTERACT));

    // The other source lets go later: no second went-up.
    const std::uint32_t k = nextFrame();
    tw.release("Interact");
    tw.step(3);
    expectEdges(k + 1, false, false);
}

TEST_F(InputManagerTest, EachPlatformButtonFeedsItsVirtualButton) {
    const std::vector<std::pair<const char*, B>> table = {
        {"Interact", B::INPUT_INTERACT},
        {"Gamepad Interact", B::INPUT_INTERACT},
        {"Close", B::INPUT_CLOSE},
        {"Gamepad Close", B::INPUT_CLOSE},
        {"Put In Inventory", B::INPUT_PUT_IN_INVENTORY},
        {"Gamepad Put In Inventory", B::INPUT_PUT_IN_INVENTORY},
        {"Menu", B::INPUT_MENU},
        {"Gamepad Menu", B::INPUT_MENU},
        {"Gamepad Previous Tab", B::INPUT_MENU_PREVIOUS_TAB},
        {"Gamepad Next Tab", B::INPUT_MENU_NEXT_TAB},
        {"Jump", B::INPUT_JUMP},
        {"Gamepad Jump", B::INPUT_JUMP},
        {"Crouch", B::INPUT_CROUCH},
        {"Gamepad Crouch", B::INPUT_CROUCH},
        {"Run", B::INPUT_RUN},
        {"Horizontal", B::INPUT_HORIZONTAL},
        {"Vertical", B::INPUT_VERTICAL},
    };
    // Several rows share a virtual button, such as the first two, so each row must let go of its
    // own source before the next begins. Otherwise the next row would find the button already held
    // and get no new press.
    for (const auto& [name, id] : table) {
        SCOPED_TRACE(name);
        tw.press(name);
        tw.step();
        EXPECT_TRUE(im->GetButton(id));
        tw.step();
        // The first step stored the press and the second is the frame after it, so this is the one
        // moment at which went-down can be read from outside the step.
        EXPECT_TRUE(im->GetButtonDown(id));
        tw.release(name);
        // The second of these steps lets the went-up frame pass before the next row starts.
        tw.step(2);
        EXPECT_FALSE(im->GetButton(id));
    }
    // Examine and zoom have no source.
    EXPECT_EQ(im->button(B::INPUT_EXAMINE)->lastPressedFrame, -5);
    // A value still at -5 after all the rows proves that none of those platform buttons presses
    // these two by mistake.
    EXPECT_EQ(im->button(B::INPUT_ZOOM)->lastPressedFrame, -5);
}

TEST_F(InputManagerTest, RightStickPagesEveryFifthOfASecondOfRealTimeWhilePaused) {
    // At time scale 0 game time stands still, so a repeat counted in game time would give one
    // press and then stop.
    tw->setTimeScale(0.0f);
    tw.input().setAxis("Gamepad Look X", 1.0f);
    std::vector<int> pressFrames;
    int heldFrames = 0;
    for (int i = 0; i < 60; ++i) {  // one second of real time
        tw.step();
        // Held and went-down come from different frames: a press made in step i counts as held
        // after step i and as down after step i + 1.
        if (im->GetButton(B::INPUT_MENU_NEXT_PAGE)) ++heldFrames;
        if (im->GetButtonDown(B::INPUT_MENU_NEXT_PAGE)) pressFrames.push_back(i);
    }
    // A fifth of a second is 12 of the 60 frames. With the first down at i = 1 and gaps of 12, the
    // downs fall at 1, 13, 25, 37 and 49, which makes five; the lower bound leaves room for longer
    // gaps. At least two entries are also needed for the loop below to compare anything.
    ASSERT_GE(pressFrames.size(), 4u);
    ASSERT_LE(pressFrames.size(), 5u);
    for (std::size_t i = 1; i < pressFrames.size(); ++i) {
        // Below 12 frames the repeat would be too fast. Up to two frames more are accepted, as a
        // press can only happen on a whole frame.
        EXPECT_GE(pressFrames[i] - pressFrames[i - 1], 12);
        EXPECT_LE(pressFrames[i] - pressFrames[i - 1], 14);
    }
    // Each press is held for exactly one frame.
    EXPECT_EQ(heldFrames, static_cast<int>(pressFrames.size()));
    EXPECT_EQ(presses(B::INPUT_MENU_PREVIOUS_PAGE, 1), 0);
}

// From the first press to the last check only 5 steps pass, fewer than the 12 of the repeat, so
// the second press can only come from the re-arming.
TEST_F(InputManagerTest, PagingLeftWorksAndTheStickBackInsideReArmsAtOnce) {
    tw.input().setAxis("Gamepad Look X", -1.0f);
    EXPECT_EQ(presses(B::INPUT_MENU_PREVIOUS_PAGE, 2), 1);
    tw.input().setAxis("Gamepad Look X", -0.5f);  // inside the threshold: re-armed
    tw.step();
    tw.input().setAxis("Gamepad Look X", -1.0f);
    tw.step(2);
    EXPECT_TRUE(im->GetButtonDown(B::INPUT_MENU_PREVIOUS_PAGE));
}

TEST_F(InputManagerTest, AStickExactlyAtTheThresholdNeitherPressesNorReleases) {
    // At the threshold the repeat countdown is left alone; just inside it, it is reset.
    for (float settle : {0.9f, 0.89f}) {
        // Both values run through the same steps, and the trace tells which one failed.
        SCOPED_TRACE(settle);
        tw.input().setAxis("Gamepad Look X", 0.0f);
        // The stick rests in the middle first, so the countdown left by the previous round cannot
        // hold back the next press.
        tw.step(20);
        tw.input().setAxis("Gamepad Look X", 1.0f);
        ASSERT_EQ(presses(B::INPUT_MENU_NEXT_PAGE, 2), 1);
        tw.input().setAxis("Gamepad Look X", settle);
        EXPECT_EQ(presses(B::INPUT_MENU_NEXT_PAGE, 3), 0);
        tw.input().setAxis("Gamepad Look X", 1.0f);
        // Since the first push 2 + 3 + 2 = 7 steps have run, still short of the 12-frame repeat.
        // At 0.9 the old countdown is therefore still blocking and no press comes; at 0.89 it was
        // reset and the push counts at once.
        const int again = presses(B::INPUT_MENU_NEXT_PAGE, 2);
        EXPECT_EQ(again, settle == 0.9f ? 0 : 1);
    }
}

TEST_F(InputManagerTest, ThePageThresholdIsOnTheStickNotScaledByTheLookSensitivity) {
    im->lookSensitivity = {10.0f, 10.0f};
    tw.input().setAxis("Gamepad Look X", 0.05f);  // a drifting stick
    EXPECT_EQ(presses(B::INPUT_MENU_NEXT_PAGE, 30), 0);
    // A stick value multiplied by this sensitivity would be 0 and could not page at all. Unscaled
    // it is 1, which presses in the first step and repeats 12 to 14 steps later, so at least two
    // presses fit into 30 steps.
    im->lookSensitivity = {0.0f, 0.0f};
    tw.input().setAxis("Gamepad Look X", 1.0f);
    EXPECT_GE(presses(B::INPUT_MENU_NEXT_PAGE, 30), 2);
}

// The key and the trigger are tried one after the other. A single step is enough after each change
// because held, unlike the edges, is current as soon as the manager has updated.
TEST_F(InputManagerTest, RunFollowsTheKeyAndTheTriggerEdge) {
    watch(B::INPUT_RUN);
    tw.press("Run");
    tw.step(2);
    EXPECT_TRUE(im->GetButton(B::INPUT_RUN));
    tw.release("Run");
    tw.step();
    EXPECT_FALSE(im->GetButton(B::INPUT_RUN));

    tw.input().setAxis("Gamepad Run", 0.5f);
    tw.step();
    EXPECT_TRUE(im->GetButton(B::INPUT_RUN));
    tw.input().setAxis("Gamepad Run", 0.04f);  // inside the dead zone
    tw.step();
    EXPECT_FALSE(im->GetButton(B::INPUT_RUN));
}

// Run stays held while either source is active, so a trigger going back to 0 must not release it
// under the key.
TEST_F(InputManagerTest, LettingGoOfTheTriggerWhileTheKeyIsHeldKeepsRunning) {
    watch(B::INPUT_RUN);
    tw.input().setAxis("Gamepad Run", 1.0f);
    tw.press("Run");
    tw.step(2);
    const std::int32_t pressedAt = im->button(B::INPUT_RUN)->lastPressedFrame;
    tw.input().setAxis("Gamepad Run", 0.0f);
    for (int i = 0; i < 3; ++i) {
        tw.step();
        EXPECT_TRUE(im->GetButton(B::INPUT_RUN));
        EXPECT_FALSE(im->GetButtonUp(B::INPUT_RUN));
    }
    // An unchanged press frame rules out a release followed by a new press within one step, which
    // the held check alone would not notice.
    EXPECT_EQ(im->button(B::INPUT_RUN)->lastPressedFrame, pressedAt);
}

// With key and trigger both idle, the manager must release once and then leave the button alone.
// If it released again in each idle frame, the stored frame would keep moving and went-up would
// read true in m + 2 and m + 3 as well.
TEST_F(InputManagerTest, AnIdleRunButtonIsNotReleasedAgainEveryFrame) {
    watch(B::INPUT_RUN);
    tw.press("Run");
    tw.step(2);
    const std::uint32_t m = nextFrame();
    tw.release("Run");
    tw.step(4);
    expectEdges(m + 1, false, true);
    expectEdges(m + 2, false, false);
    expectEdges(m + 3, false, false);
    EXPECT_EQ(im->button(B::INPUT_RUN)->releasedFrame, static_cast<std::int32_t>(m));
}

// The three buttons are still physically down when the flush comes, so any change in their state
// is the work of FlushInputs.
TEST_F(InputManagerTest, FlushReleasesOnlyInteract) {
    tw.press("Interact");
    tw.press("Run");
    tw.press("Crouch");
    tw.step(2);
    im->FlushInputs();
    EXPECT_FALSE(im->GetButton(B::INPUT_INTERACT));
    EXPECT_TRUE(im->GetButton(B::INPUT_RUN));
    EXPECT_TRUE(im->GetButton(B::INPUT_CROUCH));
    // One step is enough here, while letting go of a platform button takes two: the flush acts at
    // once between steps, whereas a platform release must first be noticed by the manager's own
    // update.
    tw.step();
    EXPECT_TRUE(im->GetButtonUp(B::INPUT_INTERACT));
}

TEST_F(InputManagerTest, TheOnScreenCrouchButtonPressesAndReleases) {
    im->DoSentarse();
    const std::int32_t at = im->button(B::INPUT_CROUCH)->lastPressedFrame;
    EXPECT_TRUE(im->GetButton(B::INPUT_CROUCH));
    // This step also moves the frame number on, so that a second press stored by the next call
    // would differ from the remembered one.
    tw.step();
    EXPECT_TRUE(im->GetButtonDown(B::INPUT_CROUCH));
    im->DoSentarse();  // already pressed: no new press
    EXPECT_EQ(im->button(B::INPUT_CROUCH)->lastPressedFrame, at);
    im->QuitaSentado();
    EXPECT_FALSE(im->GetButton(B::INPUT_CROUCH));
}

// The movement axes pass through unchanged, while the look axes are multiplied by the sensitivity
// of their own direction: 1.5 * 2 = 3 and -2 * 3 = -6. Using two different factors shows that x
// and y are not swapped.
TEST_F(InputManagerTest, AxesFollowTheirNamedInputsAndTheLookSensitivity) {
    im->lookSensitivity = {2.0f, 3.0f};
    tw.input().setAxis("Horizontal", 0.5f);
    tw.input().setAxis("Vertical", -1.0f);
    tw.input().setAxis("YoPADX", 1.5f);
    tw.input().setAxis("YoPADY", -2.0f);
    tw.step();
    EXPECT_FLOAT_EQ(im->GetAxis(B::INPUT_HORIZONTAL), 0.5f);
    EXPECT_FLOAT_EQ(im->GetAxisRaw(B::INPUT_VERTICAL), -1.0f);
    EXPECT_FLOAT_EQ(im->GetAxis(B::INPUT_MOUSELOOKX), 3.0f);
    EXPECT_FLOAT_EQ(im->GetAxis(B::INPUT_MOUSELOOKY), -6.0f);
    // The look axes have ids apart from the mouse look ones, and the values set above must not
    // leak into them.
    EXPECT_FLOAT_EQ(im->GetAxis(B::INPUT_LOOKX), 0.0f);
    EXPECT_FLOAT_EQ(im->GetAxis(B::INPUT_LOOKY), 0.0f);
    im->useGamepad = true;
    tw.step();
    EXPECT_FLOAT_EQ(im->appliedGamepadBoost, 2.0f);
}

// Buttons and axes are kept in separate dictionaries. Asking the wrong one gives false or 0 and
// one logged error per call, so a wrong id does not stop the game.
TEST_F(InputManagerTest, AnIdOfTheOtherDictionaryLogsAnErrorAndGivesNothing) {
    // The lines are checked by count and position below, so anything logged during the set-up has
    // to go first.
    tw.logged().clear();
    EXPECT_FALSE(im->GetButton(B::INPUT_MOUSELOOKX));
    EXPECT_FALSE(im->GetButtonDown(B::INPUT_LOOKY));
    EXPECT_FALSE(im->GetButtonUp(B::INPUT_LOOKX));
    EXPECT_FLOAT_EQ(im->GetAxis(B::INPUT_INTERACT), 0.0f);
    EXPECT_FLOAT_EQ(im->GetAxisRaw(B::INPUT_RUN), 0.0f);
    const auto& lines = tw.logged().lines();
    // The lines are indexed next, so a wrong count must stop the test here.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].level, eng::LogLevel::Error);
    // The call was GetButton, yet the text names GetButtonDown: the button queries share a
    // message, and GetAxisRaw likewise logs the one of GetAxis.
    EXPECT_EQ(lines[0].text,
              "VekInputManager.GetButtonDown:: No button ID 'INPUT_MOUSELOOKX'. Are you looking for an axis instead?");
    EXPECT_EQ(lines[1].text,
              "VekInputManager.GetButtonDown:: No button ID 'INPUT_LOOKY'. Are you looking for an axis instead?");
    EXPECT_EQ(lines[3].text,
              "VekInputManager.GetAxis:: No axis ID 'INPUT_INTERACT'. Are you looking for a button instead?");
    EXPECT_EQ(lines[4].text, "VekInputManager.GetAxis:: No axis ID 'INPUT_RUN'. Are you looking for a button instead?");
    // 14 and 15 are in both dictionaries.
    EXPECT_FALSE(im->GetButton(B::INPUT_HORIZONTAL));
    EXPECT_FLOAT_EQ(im->GetAxis(B::INPUT_VERTICAL), 0.0f);
    EXPECT_EQ(tw.logged().lines().size(), 5u);
}

// The newcomer must go without taking over Instance or disturbing the first manager, which the
// press at the end checks by sending it real input.
TEST_F(InputManagerTest, ASecondManagerWarnsAndDestroysItself) {
    eng::GameObject& other = tw.make("Input2");
    other.addComponent<InputManager>();
    // The duplicate is dealt with while the world steps, so the warning and the removal can be
    // checked only after this.
    tw.step();
    EXPECT_TRUE(tw.logged().contains(InputManager::kDuplicateLine));
    EXPECT_EQ(tw->find("Input2"), nullptr);
    EXPECT_EQ(InputManager::Instance, im);
    tw.press("Close");
    tw.step(2);
    EXPECT_TRUE(im->GetButtonDown(B::INPUT_CLOSE));
}

TEST(InputManagerStart, LookSensitivityComesFromTheSavedKey) {
    for (auto [saved, has, expected] : {std::tuple{7.0f, true, 7.0f}, std::tuple{0.0f, false, 0.0f}}) {
        // A new world for each row keeps the saved value and the manager of the first row out of
        // the second.
        SpineWorld tw;
        if (has) tw.prefs().setFloat("looksensitivity", saved);
        auto& im = tw.make("Input").addComponent<InputManager>();
        // The component's own default of 3 is still in place before the first step. Starting then
        // overwrites both directions with the saved number, and a key that is absent gives 0
        // rather than leaving the 3.
        EXPECT_EQ(im.lookSensitivity, eng::Vec2(3.0f, 3.0f));
        tw.step();
        EXPECT_EQ(im.lookSensitivity, eng::Vec2(expected, expected));
    }
}

}  // namespace
}  // namespace corvalt::test
