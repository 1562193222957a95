// Named input: frame-exact stamps from scripted input, the bindings from
// devices to names, raw keys, the stick and drags of the touch layer.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include "engine/input/bindings.h"
#include "engine/input/input.h"
#include "engine/input/script.h"
#include "engine/level/assets.h"
#include "engine/scene/component.h"
#include "test_world.h"

using corvalt::test::TestWorld;

namespace {

// Installs a script as a system of the world, which then plays it frame by frame as the test
// steps. A parse problem fails the test here with its text, instead of surfacing later as input
// that never came.
eng::ScriptPlayer& play(TestWorld& w, const std::string& text) {
    eng::Problems problems;
    eng::InputScript script = eng::InputScript::parse(text, "test.txt", problems);
    EXPECT_TRUE(problems.empty()) << problems.text();
    return w->addSystem<eng::ScriptPlayer>(std::move(script));
}

// What the game's input manager does with the platform's answers: stamp the
// frame it sees a press in, report went-down in the frame after.
class Manager : public eng::Component {
public:
    // Stores the number of the frame in which the platform reports an edge. The stamp stays until
    // the next edge, and down() and up() compare it with the current frame.
    void update() override {
        const auto& in = world().input();
        const auto frame = static_cast<long>(world().time().frameCount);
        if (in.buttonDown(name)) pressedFrame = frame;
        if (in.buttonUp(name)) releasedFrame = frame;
    }
    // True in just one frame: a press stamped in frame 5 answers only while the count is 6. By
    // then the stamping of frame 5 is over, so a reader that updates before the manager and one
    // that updates after it see the same answer.
    bool down() const { return static_cast<long>(world().time().frameCount) == pressedFrame + 1; }
    bool up() const { return static_cast<long>(world().time().frameCount) == releasedFrame + 1; }
    std::string name = "Interact";
    // Far enough below zero that neither answer is true at the start. With -1, frame 0 would look
    // like the frame after a press.
    long pressedFrame = -5;
    long releasedFrame = -5;
};

// Consumers that run before and after the manager in the frame.
struct Seen {
    std::vector<std::uint32_t> down, up;
};
// The order is a template parameter because kExecutionOrder is a constant of the type: two readers
// with different orders have to be two types.
template <int Order>
class Consumer : public eng::Component {
public:
    static constexpr int kExecutionOrder = Order;
    void update() override {
        // The manager pointer is not checked, so it must be set before the world is first stepped.
        if (manager->down()) seen.down.push_back(world().time().frameCount);
        if (manager->up()) seen.up.push_back(world().time().frameCount);
    }
    Manager* manager = nullptr;
    Seen seen;
};

struct Frames {
    std::vector<std::uint32_t> down, up, held;
};

// Steps the world and lists the frames in which the name went down, went up or was held. The
// numbers are the world's own frame counts, not offsets from this call, so a world that was
// stepped before does not start at 0. The count has already moved on when a step returns, hence
// the subtraction of 1.
Frames watch(TestWorld& w, const std::string& name, int frames) {
    Frames f;
    for (int i = 0; i < frames; ++i) {
        w.step();
        // After the step the stamp of that frame is still what readers saw.
        const std::uint32_t frame = w->time().frameCount - 1;
        if (w.input().buttonDown(name)) f.down.push_back(frame);
        if (w.input().buttonUp(name)) f.up.push_back(frame);
        if (w.input().button(name)) f.held.push_back(frame);
    }
    return f;
}

using V = std::vector<std::uint32_t>;

TEST(NamedInput, APressInFrameNIsWentDownInNPlusOneWhateverTheUpdateOrder) {
    // The same press through each kind of source.
    const std::vector<std::pair<std::string, std::string>> sources = {
        {"named", "frame 5 down Interact\nframe 9 up Interact\n"},
        {"key", "frame 5 key down E\nframe 9 key up E\n"},
        {"gamepad", "frame 5 pad down A\nframe 9 pad up A\n"},
    };
    for (const auto& [kind, script] : sources) {
        SCOPED_TRACE(kind);
        // A fresh world per source keeps the frame numbers the same and carries no held button
        // over.
        TestWorld w;
        auto& o = w.make("Input");
        auto& early = o.addComponent<Consumer<-10>>();
        auto& manager = o.addComponent<Manager>();
        auto& late = o.addComponent<Consumer<10>>();
        // The pad's A button is bound to a name of its own, so the manager has to listen for that
        // one.
        manager.name = kind == "gamepad" ? "Gamepad Interact" : "Interact";
        early.manager = late.manager = &manager;
        play(w, script);
        const Frames f = watch(w, manager.name, 14);
        EXPECT_EQ(f.down, V{5}) << "the platform reports the press during the frame it is stamped in";
        // The release frame is no longer held: down in 5, held from 5 to 8, up in 9.
        EXPECT_EQ(f.held, (V{5, 6, 7, 8}));
        EXPECT_EQ(f.up, V{9});
        EXPECT_EQ(manager.pressedFrame, 5);
        EXPECT_EQ(early.seen.down, V{6});
        // Both readers must agree, although one updates before the manager and the other after it.
        EXPECT_EQ(late.seen.down, V{6});
        EXPECT_EQ(early.seen.up, V{10});
        EXPECT_EQ(late.seen.up, V{10});
    }
}

// A press and release that both arrive before a step would cancel out if only the latest state
// were kept. The tap is instead held for the frame it is stamped in, and its release is reported
// one frame later.
TEST(NamedInput, ATapBetweenTwoFramesIsHeldForOneFrame) {
    TestWorld w;
    // Uses up frame 0, so the taps below are stamped in frame 1.
    w.step();
    w.input().setKey(eng::Key::E, true);
    w.input().setKey(eng::Key::E, false);
    w.input().setButton("Menu", true);
    w.input().setButton("Menu", false);
    Frames f = watch(w, "Interact", 3);
    EXPECT_EQ(f.down, V{1});
    EXPECT_EQ(f.held, V{1});
    EXPECT_EQ(f.up, V{2});
    EXPECT_FALSE(w.input().key(eng::Key::E));

    // Two sources of one name: held while either is.
    w.input().setKey(eng::Key::E, true);
    w.step();
    w.input().setButton("Interact", true);
    w.step();
    // The direct set still holds the name, so letting go of the key is no release. The edge comes
    // only when the last source lets go.
    w.input().setKey(eng::Key::E, false);
    w.step();
    EXPECT_TRUE(w.input().button("Interact"));
    EXPECT_FALSE(w.input().buttonUp("Interact"));
    w.input().setButton("Interact", false);
    w.step();
    EXPECT_TRUE(w.input().buttonUp("Interact"));
}

TEST(NamedInput, AxesComeFromKeysGamepadAndMouse) {
    TestWorld w;
    auto& in = w.input();
    in.setKey(eng::Key::D, true);
    w.step();
    EXPECT_EQ(in.axis("Horizontal"), 1.0f);
    EXPECT_TRUE(in.buttonDown("Horizontal")) << "an axis with keys is also a button";
    // Opposite keys cancel to 0 on the axis, but the button side stays held because a key is down.
    in.setKey(eng::Key::A, true);
    w.step();
    EXPECT_EQ(in.axis("Horizontal"), 0.0f);
    EXPECT_TRUE(in.button("Horizontal"));
    in.setKey(eng::Key::A, false);
    in.setKey(eng::Key::D, false);

    // The gamepad's dead zone is cut out and the rest rescaled.
    in.setGamepadAxis(eng::GamepadAxis::LeftX, 0.1f);
    // The expected -0.5 fits a dead zone of 0.19: (0.595 - 0.19) / (1 - 0.19) = 0.5. The 0.1 on
    // the other axis lies inside it and reads 0.
    in.setGamepadAxis(eng::GamepadAxis::LeftY, -0.595f);
    w.step();
    EXPECT_EQ(in.axis("Horizontal"), 0.0f);
    EXPECT_NEAR(in.axis("Vertical"), -0.5f, 1e-5);
    // The keys were let go before this step, and a stick resting inside its dead zone does not
    // keep the button held.
    EXPECT_TRUE(in.buttonUp("Horizontal"));
    in.setGamepadAxis(eng::GamepadAxis::LeftTrigger, 0.7f);
    in.setGamepadAxis(eng::GamepadAxis::RightX, 1.0f);
    w.step();
    EXPECT_NEAR(in.axis("Gamepad Run"), 0.7f, 1e-6);
    EXPECT_NEAR(in.axis("Gamepad Look X"), 1.0f, 1e-6);

    // Mouse movement counts for the frame it happened before.
    in.addMouseDelta({6, -2});
    in.addMouseDelta({4, 0});
    w.step();
    // The two moves add up to (10, -2) and are scaled by 0.1, giving 1 and -0.2.
    EXPECT_NEAR(in.axis("YoPADX"), 1.0f, 1e-6);
    EXPECT_NEAR(in.axis("YoPADY"), -0.2f, 1e-6);
    // Movement is a one-frame amount. Unlike a stick's position, it falls back to 0 when nothing
    // new arrives.
    w.step();
    EXPECT_EQ(in.axis("YoPADX"), 0.0f);

    // A direct set and the bound devices: the one further from 0 wins.
    in.setAxis("Horizontal", -0.3f);
    in.setGamepadAxis(eng::GamepadAxis::LeftX, 1.0f);
    w.step();
    EXPECT_EQ(in.axis("Horizontal"), 1.0f);
    in.setGamepadAxis(eng::GamepadAxis::LeftX, 0.0f);
    w.step();
    // The direct value was only outweighed, not replaced, so it shows again once the stick is
    // centred.
    EXPECT_EQ(in.axis("Horizontal"), -0.3f);
    EXPECT_EQ(in.axis("Look X"), 0.0f) << "an axis nothing feeds reads 0";

    // Focus lost: every device lets go.
    in.setKey(eng::Key::LeftShift, true);
    w.step();
    EXPECT_TRUE(in.button("Run"));
    // Letting go still takes a step to show, as an ordinary release edge. The right stick, at 1
    // since it was set above, returns to 0 as well.
    in.releaseAll();
    w.step();
    EXPECT_TRUE(in.buttonUp("Run"));
    EXPECT_EQ(in.axis("Gamepad Look X"), 0.0f);
}

TEST(NamedInput, FramesWithNoSourceCallKeepThePictureAndEndEveryTap) {
    // A frame no source speaks in stamps nothing new; what a tap or a mouse
    // move left behind must still end in the frame after.
    TestWorld w;
    auto& in = w.input();
    in.setKey(eng::Key::D, true);
    w.step();
    // Let go, pressed and let go again between two frames: counted once.
    in.setKey(eng::Key::D, false);
    in.setKey(eng::Key::D, true);
    in.setKey(eng::Key::D, false);
    w.step();
    EXPECT_EQ(in.axis("Horizontal"), 1.0f) << "the tap counts in the frame it is stamped in";
    // D was held in the frame before, so the release counts in this one. A tap from rest, as
    // below, reports its release one frame later.
    EXPECT_TRUE(in.buttonUp("Horizontal"));
    w.step();
    EXPECT_EQ(in.axis("Horizontal"), 0.0f) << "and not in the quiet frame after it";
    EXPECT_FALSE(in.buttonUp("Horizontal"));

    // A tap of a key: held for its frame, up in the next, then nothing.
    in.setKey(eng::Key::D, true);
    in.setKey(eng::Key::D, false);
    in.addMouseDelta({10, 0});
    // The rows are the frames after the tap and the mouse move. Nothing feeds input between them,
    // so each change comes from stepping alone.
    const std::vector<std::tuple<float, float, bool, bool, bool>> frames = {
        // Horizontal, YoPADX, held, down, up
        {1.0f, 1.0f, true, true, false},
        {0.0f, 0.0f, false, false, true},
        {0.0f, 0.0f, false, false, false},
        {0.0f, 0.0f, false, false, false},
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        w.step();
        const auto& [h, x, held, down, up] = frames[i];
        EXPECT_EQ(in.axis("Horizontal"), h);
        EXPECT_NEAR(in.axis("YoPADX"), x, 1e-6);
        EXPECT_EQ(in.button("Horizontal"), held);
        EXPECT_EQ(in.buttonDown("Horizontal"), down);
        EXPECT_EQ(in.buttonUp("Horizontal"), up);
        // D is the only source used here, so its edges are the only ones the summary flag can
        // show.
        EXPECT_EQ(in.anyButtonEdge(), down || up);
    }

    // A key held through quiet frames stays held with no second edge.
    in.setKey(eng::Key::D, true);
    // Seven steps have run, frames 0 to 6, so the press is stamped in frame 7.
    Frames f = watch(w, "Horizontal", 4);
    EXPECT_EQ(f.down, V{7});
    EXPECT_EQ(f.held, (V{7, 8, 9, 10}));
    EXPECT_TRUE(f.up.empty());
    EXPECT_EQ(in.axis("Horizontal"), 1.0f);
}

TEST(NamedInput, ScriptsDriveRawKeysGamepadNamesWithSpacesAndAxes) {
    TestWorld w;
    // Names may contain spaces, so the value of an axis line is its last word. Lines may share a
    // frame, and a tap needs no separate release line.
    play(w,
         "frame 2 key tap 5\n"
         "frame 3 tap Put In Inventory\n"
         "frame 3 axis Gamepad Look X 0.95\n"
         "frame 4 pad tap Start\n"
         "frame 4 pad axis LeftX -1\n"
         "frame 5 mouse 20 0\n");
    std::vector<std::uint32_t> fiveDown, fiveHeld, fiveUp;
    // Frames 0 to 6, one more than the script uses, so the last releases are seen too.
    for (int i = 0; i < 7; ++i) {
        w.step();
        const std::uint32_t f = w->time().frameCount - 1;
        auto& in = w.input();
        if (in.keyDown(eng::Key::Num5)) fiveDown.push_back(f);
        if (in.key(eng::Key::Num5)) fiveHeld.push_back(f);
        if (in.keyUp(eng::Key::Num5)) fiveUp.push_back(f);
        if (f == 3) {
            EXPECT_TRUE(in.buttonDown("Put In Inventory"));
            EXPECT_NEAR(in.axis("Gamepad Look X"), 0.95f, 1e-6);
        }
        if (f == 4) {
            EXPECT_TRUE(in.buttonDown("Gamepad Menu"));
            // Rescaling after the dead zone keeps the full range: -1 on the stick is still -1 on
            // the axis.
            EXPECT_EQ(in.axis("Horizontal"), -1.0f);
        }
        if (f == 5) {
            EXPECT_TRUE(in.buttonUp("Gamepad Menu"));
            // Mouse axes are not limited to 1: 20 * 0.1 = 2.
            EXPECT_NEAR(in.axis("YoPADX"), 2.0f, 1e-6);
        }
    }
    EXPECT_EQ(fiveDown, V{2});
    EXPECT_EQ(fiveHeld, V{2});
    EXPECT_EQ(fiveUp, V{3});
}

TEST(NamedInput, ScriptLinesThatAreWrongAreNamedWithTheirLine) {
    // Each line has one mistake, paired with a part of the message it must give. A drag over 0
    // frames gets the same message as one with the count left out.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"frame 1 down", "expected 'down NAME'"},
        {"frame 1 axis Horizontal", "expected 'axis NAME VALUE'"},
        {"frame 1 axis Horizontal fast", "'fast' is not an axis value"},
        {"frame 1 key press E", "expected 'key down|up|tap KEY'"},
        {"frame 1 key down Ee", "unknown key 'Ee'"},
        {"frame 1 pad down Z", "unknown gamepad button 'Z'"},
        {"frame 1 pad axis Wheel 1", "unknown gamepad axis 'Wheel'"},
        {"frame 1 pad axis LeftX 2", "'2' is not an axis value from -1 to 1"},
        {"frame 1 mouse 3", "expected 'mouse DX DY'"},
        {"frame 1 stick 2 0", "expected 'stick X Y' with X and Y from -1 to 1"},
        {"frame 1 drag 0 0 10 10 0", "expected 'drag X0 Y0 X1 Y1 FRAMES'"},
        {"frame 1 drag 0 0 10 10", "expected 'drag X0 Y0 X1 Y1 FRAMES'"},
        {"frame 1.5 down Interact", "'1.5' is not a frame number"},
        {"moment 1 down Interact", "'moment' is not 'frame' or 'time'"},
        {"frame 1 jump", "unknown action 'jump'"},
    };
    for (const auto& [line, message] : cases) {
        SCOPED_TRACE(line);
        eng::Problems p;
        const auto script = eng::InputScript::parse("# first line\n" + line + "\n", "walk.txt", p);
        // Also guards the front() calls below, which need a non-empty list.
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p.all().front().file, "walk.txt");
        EXPECT_EQ(p.all().front().where, "line 2");
        EXPECT_NE(p.all().front().what.find(message), std::string::npos) << p.all().front().what;
        // A wrong line leaves no half-read event behind.
        EXPECT_TRUE(script.events().empty());
    }
}

TEST(TouchLayer, TheStickIsKeptApartFromTheKeyboardAxes) {
    TestWorld w;
    play(w, "frame 1 stick 0.5 -1\nframe 1 key down D\nframe 3 stick 0 0\n");
    // Two steps run frames 0 and 1, so the input of frame 1 is in place when it is read.
    w.step(2);
    const auto& in = w.input();
    EXPECT_EQ(in.touch().stickAxis("Horizontal"), 0.5f);
    EXPECT_EQ(in.touch().stickAxis("Vertical"), -1.0f);
    // A name the stick does not supply reads 0.
    EXPECT_EQ(in.touch().stickAxis("YoPADX"), 0.0f);
    EXPECT_EQ(in.axis("Horizontal"), 1.0f) << "the keyboard axis is its own";
    EXPECT_EQ(in.axis("Vertical"), 0.0f);
    w.step(2);
    EXPECT_EQ(in.touch().stick(), eng::Vec2(0, 0));
    // Centring the stick leaves the key alone. The script never lets go of D, so the axis stays at
    // 1.
    EXPECT_EQ(in.axis("Horizontal"), 1.0f);
}

// Gathers the drag events over several frames by reading the list after each step. This relies on
// the list holding that step's events only; older ones left in it would be gathered twice.
std::vector<eng::DragEvent> drags(TestWorld& w, int frames) {
    std::vector<eng::DragEvent> all;
    for (int i = 0; i < frames; ++i) {
        w.step();
        for (const auto& d : w.input().touch().drags()) all.push_back(d);
    }
    return all;
}

TEST(TouchLayer, ADragBeginsStepsWithPixelDeltasAndEnds) {
    TestWorld w;
    play(w, "frame 2 drag 100 100 200 140 4\n");
    const auto events = drags(w, 10);
    // One Begin, four Steps for the four frames asked for, and one End. The test stops on a
    // mismatch because the lines below index up to 5.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].phase, eng::DragPhase::Begin);
    EXPECT_EQ(events[0].start, eng::Vec2(100, 100));
    eng::Vec2 total{0, 0};
    for (std::size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(events[i].phase, eng::DragPhase::Step);
        EXPECT_EQ(events[i].pointer, eng::kScriptDragPointer);
        // The distance is split evenly over the steps: 100 / 4 = 25 across and 40 / 4 = 10 down.
        EXPECT_NEAR(events[i].delta.x, 25.0f, 1e-4);
        EXPECT_NEAR(events[i].delta.y, 10.0f, 1e-4);
        total += events[i].delta;
    }
    EXPECT_NEAR(total.x, 100.0f, 1e-3) << "the steps add up to the whole drag";
    EXPECT_EQ(events[5].phase, eng::DragPhase::End);
    EXPECT_EQ(events[5].position, eng::Vec2(200, 140));
    // The pointer must be free again after the End.
    EXPECT_FALSE(w.input().touch().dragging(eng::kScriptDragPointer));

    // A touch that does not move past the threshold is a tap, not a drag.
    TestWorld still;
    // The finger moves by (2, 1), a little over 2 pixels in all.
    play(still, "frame 1 touch 3 down 50 50\nframe 2 touch 3 move 52 51\nframe 3 touch 3 up\n");
    EXPECT_TRUE(drags(still, 5).empty());
}

TEST(TouchLayer, TouchesOverTheInterfaceAreGesturesOnlyWithTheCompatibilitySwitch) {
    for (const bool compatible : {false, true}) {
        SCOPED_TRACE(compatible);
        TestWorld w;
        // The interface covers the left half of the screen.
        w.input().touch().setUiHitTest([](eng::Vec2 p) { return p.x < 640; });
        w.input().touch().setUiCompatibility(compatible);
        // The first drag starts and ends over the interface, the second lies wholly outside it. It
        // starts in frame 10, when the first is finished, so the two don't overlap.
        play(w, "frame 1 drag 100 100 300 100 4\nframe 10 drag 700 100 900 100 4\n");
        const auto events = drags(w, 20);
        std::size_t fromLeft = 0, fromRight = 0;
        // Sorts by where the drag began, not where it is now. The conditional picks one of the two
        // counters and increments it.
        for (const auto& e : events) (e.start.x < 640 ? fromLeft : fromRight)++;
        EXPECT_EQ(fromRight, 6u);
        // A drag that counts gives all six events, and one that doesn't gives none, not even a
        // lone Begin or End.
        EXPECT_EQ(fromLeft, compatible ? 6u : 0u);
    }
}

TEST(InputBindings, TheProjectBindsEveryNameTheGameAsksFor) {
    TestWorld w;
    w.step();
    const eng::InputBindings* b = w.input().bindings();
    ASSERT_NE(b, nullptr);
    for (const char* name : {"Interact", "Gamepad Interact", "Close", "Gamepad Close", "Put In Inventory",
                             "Gamepad Put In Inventory", "Menu", "Gamepad Menu", "Gamepad Previous Tab",
                             "Gamepad Next Tab", "Jump", "Gamepad Jump", "Crouch", "Gamepad Crouch", "Run"}) {
        // Stops the test on a missing name, since at() below would throw for it.
        ASSERT_TRUE(b->buttons.contains(name)) << name;
        EXPECT_FALSE(b->buttons.at(name).empty()) << name;
    }
    for (const char* name : {"Horizontal", "Vertical", "YoPADX", "YoPADY", "Gamepad Look X", "Gamepad Run"})
        EXPECT_TRUE(b->axes.contains(name)) << name;
    EXPECT_TRUE(w.levels().validateAsset(eng::InputBindings::kPath).empty());
    // Loading the bindings must leave the log empty, so a warning fails this test too.
    EXPECT_TRUE(w.logged().lines().empty());
}

TEST(InputBindings, ABrokenBindingsFileIsReportedAndTheGameGoesOn) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const auto root = std::filesystem::temp_directory_path() / ("corvalt-bindings-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "data/input");
    std::filesystem::create_directories(root / "levels");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the world below reads the file.
    std::ofstream(root / "data/input/bindings.json") << R"({ "asset": "InputBindings",
        "buttons": { "Interact": ["Ee"], "Close": ["PadLeftX"] },
        "axes": { "Horizontal": { "analog": ["Space"], "deadZone": 2 }, "Vertical": { "speed": 1 } } })";
    {
        // The world lives in a block of its own so that it is gone before its directory is
        // removed.
        TestWorld w(root);
        w.step();
        // One bad entry is enough to leave the world without any bindings, so code that asks for
        // them has to expect null.
        EXPECT_EQ(w.input().bindings(), nullptr);
        w.input().setButton("Interact", true);
        w.step();
        EXPECT_TRUE(w.input().button("Interact")) << "direct sets still work";
        const std::string file = "data/input/bindings.json";
        // The five mistakes in the file must all be reported in one load. Each text is only the
        // start of a log line, so the wording after it may change.
        for (const std::string& line : {file + ": buttons.Interact: unknown source 'Ee'",
                                       file + ": buttons.Close: 'PadLeftX' is an analog axis, not a button",
                                       file + ": axes.Horizontal.analog: 'Space' is a button, not an analog axis",
                                       file + ": axes.Horizontal.deadZone: expected a number from",
                                       file + ": axes.Vertical.speed: unknown key"}) {
            bool found = false;
            for (const auto& l : w.logged().lines()) found = found || l.text.starts_with(line);
            EXPECT_TRUE(found) << line;
        }
        // The count shows that there is nothing beyond the five problems listed above.
        EXPECT_EQ(w.levels().validateAsset(file).size(), 5u);
    }
    // The checks above are all EXPECTs, which carry on after a failure. A failed ASSERT would
    // return from the test and leave the directory behind.
    std::filesystem::remove_all(root);
}

}  // namespace
