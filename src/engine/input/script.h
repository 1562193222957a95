#pragma once
// Scripted input: a text file of timed input events that the headless runner
// (and the end-to-end tests) feed to the named input, one line each:
//
//   # comment
//   frame 10 down Interact        press a named button at frame 10
//   frame 20 up Interact          release it
//   frame 30 tap Interact         press, and release one frame later
//   time 1.5 axis Horizontal 0.7  set a named axis at 1.5 s (unscaled)
//   frame 40 touch 1 down 640 360 finger 1 goes down at pixel (640, 360)
//   frame 41 touch 1 move 700 360 it moves (a drag)
//   frame 45 touch 1 up           it lifts
//   frame 50 click 100 200        finger 0 down, and up one frame later
// Pixels have their origin at the bottom left of the screen.
//
// "frame N" counts frames from the start of the run; "time S" is unscaled
// seconds since the start.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/level/problems.h"
#include "engine/scene/system.h"

namespace eng {

struct ScriptEvent {
    enum class When { Frame, Time };
    enum class Action { Down, Up, Tap, Axis, TouchDown, TouchMove, TouchUp, Click };
    When when = When::Frame;
    std::uint32_t frame = 0;
    double time = 0;
    Action action = Action::Down;
    std::string name;
    float value = 0;
    int pointer = 0;
    float x = 0;
    float y = 0;
    int line = 0;
};

class InputScript {
public:
    // Every line is checked; problems name the file and line.
    static InputScript parse(std::string_view text, const std::string& file, Problems& problems);
    static InputScript load(const std::string& path, Problems& problems);
    const std::vector<ScriptEvent>& events() const { return events_; }

private:
    std::vector<ScriptEvent> events_;
};

// Plays a script into the world's Input, just before it is stamped.
class ScriptPlayer : public WorldSystem {
public:
    explicit ScriptPlayer(InputScript script);
    int order() const override { return -2000; }
    void beginFrame(World& world) override;
    bool finished() const { return next_ >= events_.size() && releases_.empty() && lifts_.empty(); }

private:
    std::vector<ScriptEvent> events_;  // sorted by when
    std::size_t next_ = 0;
    std::vector<std::pair<std::uint32_t, std::string>> releases_;  // taps to release
    std::vector<std::pair<std::uint32_t, ScriptEvent>> lifts_;      // clicks to lift
};

}  // namespace eng
