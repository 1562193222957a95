#pragma once
// The touch layer: the on-screen movement stick and drag gestures.
//
// The stick's axes "Horizontal" and "Vertical" (each in [-1, 1]) are its own:
// they do not mix with the keyboard and gamepad axes of the same names that
// Input::axis() reads. The stick widget (or a script) feeds it with
// setStick(); readers see the value stamped at the start of the frame.
//
// Drags come from the pointers (touches, the mouse): a pointer that goes
// down and moves further than dragThreshold() pixels from where it went down
// begins a drag; each later frame in which it moves is a step; its release
// ends the drag. Deltas are in pixels since the previous step. A pointer
// that goes down over an interface element (as the interface layer reports
// through setUiHitTest) starts no gesture unless the compatibility switch
// (setUiCompatibility(true)) lets touches over interface elements count too.

#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace eng {

struct PointerState;

enum class DragPhase { Begin, Step, End };

struct DragEvent {
    int pointer = 0;
    DragPhase phase = DragPhase::Step;
    Vec2 position{0, 0};  // where the pointer is now
    Vec2 delta{0, 0};     // pixels moved since the previous event of this drag
    Vec2 start{0, 0};     // where it went down
};

class TouchLayer {
public:
    // ---- sources ----
    void setStick(Vec2 value);
    // The interface layer's test: is this pixel over one of its elements?
    void setUiHitTest(std::function<bool(Vec2)> overInterface) { overUi_ = std::move(overInterface); }
    void setUiCompatibility(bool touchesOverInterfaceAreGestures) { uiCompatibility_ = touchesOverInterfaceAreGestures; }
    void setDragThreshold(float pixels) { threshold_ = pixels; }

    // ---- readers (stamped at the start of the frame) ----
    Vec2 stick() const { return stick_; }
    // "Horizontal" and "Vertical"; 0 for any other name.
    float stickAxis(std::string_view name) const;
    // This frame's drag events, in pointer order; Begin comes with a Step.
    const std::vector<DragEvent>& drags() const { return drags_; }
    bool dragging(int pointer) const;
    bool uiCompatibility() const { return uiCompatibility_; }
    float dragThreshold() const { return threshold_; }

    // Called by Input when it stamps the frame.
    void stamp(const std::vector<PointerState>& pointers);
    void reset();

private:
    struct Track {
        Vec2 start{0, 0};
        Vec2 last{0, 0};
        bool ignored = false;
        bool begun = false;
    };
    Vec2 rawStick_{0, 0};
    Vec2 stick_{0, 0};
    std::function<bool(Vec2)> overUi_;
    bool uiCompatibility_ = false;
    float threshold_ = 5.0f;
    std::map<int, Track> tracks_;
    std::vector<DragEvent> drags_;
};

}  // namespace eng
