#pragma once
// Scripted input: a text file of timed input events that the headless runner
// (and the end-to-end tests) feed to the input layer, one line each:
//
//   # comment
//   frame 10 down Interact          press a named button at frame 10
//   frame 20 up Interact            release it
//   frame 30 tap Put In Inventory   press, and release one frame later
//   time 1.5 axis Horizontal 0.7    set a named axis at 1.5 s (unscaled)
//   frame 40 key down Space         a keyboard key (names in devices.h);
//   frame 41 key up Space             also "key tap 5"
//   frame 42 pad down A             a gamepad button; also up, tap
//   frame 43 pad axis LeftX -0.8    a gamepad axis
//   frame 44 mouse 12 -3            the mouse moves by (12, -3) pixels this frame
//   frame 50 stick 0 1              the on-screen stick (x, y in [-1, 1]); "stick 0 0" lets go
//   frame 60 touch 1 down 640 360   finger 1 goes down at pixel (640, 360)
//   frame 61 touch 1 move 700 360   it moves
//   frame 65 touch 1 up             it lifts
//   frame 70 click 100 200          finger 0 down, and up one frame later
//   frame 80 drag 600 300 800 300 10
//                                   finger 9 goes down at (600, 300), moves in
//                                   10 even frames to (800, 300), lifts the frame after
// Named buttons and axes may have spaces in their names. Pixels have their
// origin at the bottom left of the screen.
//
// "frame N" counts frames from the start of the run; "time S" is unscaled
// seconds since the start.
//
// Loaded for a project, the names of buttons and axes must be ones its
// bindings (data/input/bindings.json) define: a misspelt "Interract" is an
// error that lists them. While playing, the first click or touch outside the
// screen and, at the end of a run, events that never came due each get one
// warning.

#include <cstdint>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "engine/level/problems.h"
#include "engine/scene/system.h"

namespace eng {

class Input;
class AssetStore;
struct InputBindings;

struct ScriptEvent {
    enum class When { Frame, Time };
    enum class Action {
        Down, Up, Tap, Axis,
        TouchDown, TouchMove, TouchUp, Click,
        KeyDown, KeyUp, KeyTap,
        PadDown, PadUp, PadTap, PadAxis,
        Mouse, Stick, Drag,
    };
    When when = When::Frame;
    std::uint32_t frame = 0;
    double time = 0;
    Action action = Action::Down;
    std::string name;  // named button or axis
    float value = 0;
    int pointer = 0;
    int code = 0;      // the key, gamepad button or gamepad axis
    float x = 0;
    float y = 0;
    float x2 = 0;      // drag end
    float y2 = 0;
    int frames = 0;    // drag length
    int line = 0;
};

inline constexpr int kScriptDragPointer = 9;

class InputScript {
public:
    // Every line is checked; problems name the file and line.
    static InputScript parse(std::string_view text, const std::string& file, Problems& problems);
    // With `project`, also checks the names against the project's bindings
    // (when it has a bindings file).
    static InputScript load(const std::string& path, Problems& problems, AssetStore* project = nullptr);
    const std::vector<ScriptEvent>& events() const { return events_; }
    // A problem for each button or axis name the bindings do not define.
    void checkNames(const InputBindings& bindings, Problems& problems) const;
    const std::string& file() const { return file_; }

private:
    std::vector<ScriptEvent> events_;
    std::string file_;
};

// Plays a script into the world's Input, just before it is stamped.
class ScriptPlayer : public WorldSystem {
public:
    explicit ScriptPlayer(InputScript script);
    int order() const override { return -2000; }
    void beginFrame(World& world) override;
    bool finished() const { return nextFrame_ >= byFrame_.size() && nextTime_ >= byTime_.size() && pending_.empty(); }
    // Follow-ups waiting: releases, lifts and each drag's next step.
    std::size_t pendingCount() const { return pending_.size(); }
    // The run is over: one warning for the events that never came due.
    void endOfRun(World& world);

private:
    // A follow-up of a tap, click or drag: a release, a lift, or the next
    // step of a drag (made one at a time, so a long drag costs nothing
    // until it plays).
    struct Pending {
        std::uint32_t frame = 0;
        std::uint64_t order = 0;  // follow-ups due together play in the order they were made
        ScriptEvent event;
        int dragStep = 0;         // 1.. for the moves of a drag
        bool operator>(const Pending& o) const { return frame != o.frame ? frame > o.frame : order > o.order; }
    };
    void apply(World& world, const ScriptEvent& ev, std::uint32_t frame);
    void later(std::uint32_t frame, ScriptEvent ev, int dragStep = 0);
    void checkOnScreen(World& world, const ScriptEvent& ev, float x, float y);
    std::string file_;
    std::vector<ScriptEvent> byFrame_;  // sorted by frame, file order within one
    std::vector<ScriptEvent> byTime_;   // sorted by time
    std::size_t nextFrame_ = 0;
    std::size_t nextTime_ = 0;
    std::priority_queue<Pending, std::vector<Pending>, std::greater<>> pending_;
    std::uint64_t made_ = 0;
    bool warnedOffScreen_ = false;
    bool warnedUnplayed_ = false;
};

}  // namespace eng
