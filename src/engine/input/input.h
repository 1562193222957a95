#pragma once
// Named input: buttons ("Interact", "Gamepad Interact", "Close", ...) and
// axes ("Horizontal", "Vertical", "YoPADX", ...) as the game reads them, the
// raw keys the development aids ask for, the pointers and the touch layer.
//
// Sources set raw states at any time between frames:
//   - the window front end, from SDL events: setKey, setGamepadButton,
//     setGamepadAxis, addMouseDelta, addMouseWheel, setPointer, setScreenSize
//     (and releaseAll when the window loses focus);
//   - the scripted input of the runner and the tests: the same calls, plus
//     setButton / setAxis, which act on a named input directly;
//   - the interface layer: touch().setStick, touch().setUiHitTest.
// Named buttons and axes combine their bound devices (data/input/bindings.json,
// loaded on the first frame when the project has it, or setBindings) with the
// direct sets.
//
// Everything is stamped once per frame, at the start of the frame (before
// any other system and every component), so every reader in a frame sees the
// same picture:
//   a press applied before frame N's stamp reads as down during the whole of
//   frame N and as held from N on; a release reads as up during the frame it
//   is stamped in. A tap that goes down and up between two stamps is held for
//   one frame, so it is never lost.
//
// The game's input manager keeps its own virtual buttons stamped with the
// frame in which it sees a press, and answers "went down" in the frame
// after (its GetButtonDown is `frame == lastPressedFrame + 1`). It gets that
// from this layer by asking buttonDown()/buttonUp() in its per-frame update
// and stamping time().frameCount: since these answers are fixed for the
// whole of frame N, it sees the press in frame N wherever its update runs
// among the others, and every consumer sees went-down in frame N + 1,
// whatever the order of their updates. frame() is the frame of the stamp.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/bindings.h"
#include "engine/input/devices.h"
#include "engine/input/touch.h"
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

    // ---- sources: named inputs directly ----
    void setButton(std::string_view name, bool held);
    void setAxis(std::string_view name, float value);

    // ---- sources: devices ----
    void setKey(Key key, bool held);
    void setGamepadButton(GamepadButton button, bool held);
    void setGamepadAxis(GamepadAxis axis, float value);  // sticks [-1, 1] up/right positive; triggers [0, 1]
    void addMouseDelta(Vec2 pixels);                     // accumulates until the next stamp
    void addMouseWheel(float steps);
    // Every key, gamepad button, axis and pointer up (focus lost, gamepad
    // unplugged); direct sets and the stick are left alone.
    void releaseAll();

    // ---- bindings ----
    // Replaces the bindings (and stops the first-frame load of the project's file).
    void setBindings(std::shared_ptr<const InputBindings> bindings);
    const InputBindings* bindings() const { return bindings_.get(); }

    // ---- readers: named inputs ----
    bool button(std::string_view name) const;      // held this frame
    bool buttonDown(std::string_view name) const;  // went down this frame
    bool buttonUp(std::string_view name) const;    // went up this frame
    float axis(std::string_view name) const;       // 0 when never set or bound
    // Whether some named button went down or up this frame: when not, every
    // buttonDown and buttonUp answers false, and callers may skip asking.
    bool anyButtonEdge() const { return edgeFrame_ == frame_; }

    // ---- readers: raw keys (development aids) ----
    bool key(Key key) const;
    bool keyDown(Key key) const;
    bool keyUp(Key key) const;
    Vec2 mouseDelta() const { return mouseDelta_; }  // pixels this frame

    std::uint32_t frame() const { return frame_; }

    // ---- pointers (touches, the mouse) ----
    void setPointer(int id, Vec2 position, bool held);  // source side
    // Pointers down, or released, this frame.
    const std::vector<PointerState>& pointers() const { return pointers_; }
    const PointerState* pointer(int id) const;
    void setScreenSize(Vec2 size) { screenSize_ = size; }
    Vec2 screenSize() const { return screenSize_; }

    // ---- the touch layer: stick, drags, the interface switch ----
    TouchLayer& touch() { return touch_; }
    const TouchLayer& touch() const { return touch_; }

private:
    // One on/off input with its stamp.
    struct Edge {
        bool raw = false;
        bool tapped = false;  // went down since the last stamp
        bool held = false;
        std::uint32_t downFrame = UINT32_MAX;
        std::uint32_t upFrame = UINT32_MAX;
        void set(bool h) {
            if (h && !raw) tapped = true;
            raw = h;
        }
        void stamp(std::uint32_t frame, bool now) {
            if (now && !held) downFrame = frame;
            if (held && !now) upFrame = frame;
            held = now;
        }
    };
    struct NamedButton {
        Edge edge;
        std::vector<InputSource> sources;  // from the bindings
    };

    void loadProjectBindings(World& world);
    void stampNamedAndDevices();
    void stampPointers();
    void rebuildBindings();
    NamedButton& named(std::string_view name);
    bool sourceRaw(const InputSource& s) const;
    bool sourceTapped(const InputSource& s) const;
    float analog(const InputSource& s) const;

    // By name, hashed: the game asks for a few of them every frame.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, NamedButton, NameHash, std::equal_to<>> buttons_;
    std::uint32_t edgeFrame_ = UINT32_MAX;  // the last frame a named button went down or up
    // One slot per axis name ever set or bound; a slot never moves, so the
    // bound axes below point at theirs and a frame looks no name up.
    struct AxisSlot {
        float raw = 0;        // the value set directly
        bool direct = false;  // set directly at least once
        float value = 0;      // this frame's value
    };
    std::unordered_map<std::string, AxisSlot, NameHash, std::equal_to<>> axes_;
    std::shared_ptr<const InputBindings> bindings_;
    std::vector<std::pair<const InputBindings::Axis*, AxisSlot*>> boundAxes_;
    bool bindingsChosen_ = false;

    std::array<Edge, kKeyCount> keys_{};
    std::array<Edge, kGamepadButtonCount> padButtons_{};
    std::array<float, kGamepadAxisCount> padAxes_{};
    Vec2 mouseAccum_{0, 0};
    float wheelAccum_ = 0;
    Vec2 mouseDelta_{0, 0};
    float wheel_ = 0;

    struct RawPointer {
        Vec2 position{0, 0};
        bool held = false;
        bool pressedSinceStamp = false;
    };
    std::map<int, RawPointer> rawPointers_;
    std::vector<PointerState> pointers_;
    Vec2 screenSize_{1280, 720};
    TouchLayer touch_;
    std::uint32_t frame_ = 0;
    // A source called since the last stamp, or that stamp left something
    // the next one changes; when neither, the named inputs, axes and
    // devices are left as they stand (a quiet frame costs nothing).
    bool restless_ = true;
};

}  // namespace eng
