#pragma once
// Named input: buttons ("Interact", "Close", ...) and axes ("Horizontal",
// "Vertical", ...) as the game reads them. Sources (the scripted input of the
// runner, the window front end) set raw states at any time; the state is
// stamped once per frame, at the start of the frame, so every reader in a
// frame sees the same picture:
//   a press applied at the start of frame N reads as down during frame N and
//   held from N on; a release applied at frame M reads as up during frame M.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/system.h"

namespace eng {

// A finger (or the mouse standing in for one), in screen pixels with the
// origin at the bottom left, as the interface layout uses them.
struct PointerState {
    int id = 0;
    Vec2 position{0, 0};
    Vec2 delta{0, 0};          // movement since the last frame
    bool held = false;
    bool pressed = false;      // went down this frame
    bool released = false;     // went up this frame
};

class Input : public WorldSystem {
public:
    int order() const override { return -1000; }  // before any other system
    void beginFrame(World& world) override;

    // ---- sources ----
    void setButton(std::string_view name, bool held);
    void setAxis(std::string_view name, float value);

    // ---- readers ----
    bool button(std::string_view name) const;      // held this frame
    bool buttonDown(std::string_view name) const;  // went down this frame
    bool buttonUp(std::string_view name) const;    // went up this frame
    float axis(std::string_view name) const;       // 0 when never set

    // ---- pointers (touches, the mouse) ----
    void setPointer(int id, Vec2 position, bool held);  // source side
    // Pointers down, or released, this frame.
    const std::vector<PointerState>& pointers() const { return pointers_; }
    const PointerState* pointer(int id) const;
    void setScreenSize(Vec2 size) { screenSize_ = size; }
    Vec2 screenSize() const { return screenSize_; }

private:
    struct Button {
        bool raw = false;
        bool held = false;
        std::uint32_t downFrame = UINT32_MAX;
        std::uint32_t upFrame = UINT32_MAX;
        bool pressedSinceStamp = false;  // a tap shorter than a frame still counts
    };
    std::map<std::string, Button, std::less<>> buttons_;
    std::map<std::string, float, std::less<>> rawAxes_;
    std::map<std::string, float, std::less<>> axes_;
    struct RawPointer {
        Vec2 position{0, 0};
        bool held = false;
        bool pressedSinceStamp = false;
    };
    std::map<int, RawPointer> rawPointers_;
    std::vector<PointerState> pointers_;
    Vec2 screenSize_{1280, 720};
    std::uint32_t frame_ = 0;
};

}  // namespace eng
