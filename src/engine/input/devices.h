#pragma once
// The raw devices behind the named inputs: keyboard keys (with the mouse
// buttons among them), gamepad buttons and axes, mouse movement. Their names
// are what data/input/bindings.json and input scripts use:
//   keys             "A".."Z", "0".."9", "Space", "Backspace", "Escape",
//                    "Enter", "Tab", "LeftShift", "RightShift", "LeftCtrl",
//                    "RightCtrl", "LeftAlt", "RightAlt", "Up", "Down", "Left",
//                    "Right", "F1".."F12", "MouseLeft", "MouseRight", "MouseMiddle"
//   gamepad buttons  "PadA", "PadB", "PadX", "PadY", "PadBack", "PadGuide",
//                    "PadStart", "PadLeftStick", "PadRightStick",
//                    "PadLeftShoulder", "PadRightShoulder", "PadDpadUp",
//                    "PadDpadDown", "PadDpadLeft", "PadDpadRight"
//   analog axes      "PadLeftX", "PadLeftY", "PadRightX", "PadRightY",
//                    "PadLeftTrigger", "PadRightTrigger", "MouseX", "MouseY",
//                    "MouseWheel"
// Conventions: stick axes in [-1, 1] with right and up positive (a front end
// over SDL negates SDL's Y axes); triggers in [0, 1]; mouse movement in
// pixels with right and up positive.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

enum class Key : std::uint8_t {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, Backspace, Escape, Enter, Tab,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    Up, Down, Left, Right,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    MouseLeft, MouseRight, MouseMiddle,
    Count
};

enum class GamepadButton : std::uint8_t {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight,
    Count
};

enum class GamepadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

enum class MouseAxis : std::uint8_t { X, Y, Wheel, Count };

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);
inline constexpr std::size_t kGamepadButtonCount = static_cast<std::size_t>(GamepadButton::Count);
inline constexpr std::size_t kGamepadAxisCount = static_cast<std::size_t>(GamepadAxis::Count);
inline constexpr std::size_t kMouseAxisCount = static_cast<std::size_t>(MouseAxis::Count);

std::string_view keyName(Key key);
std::optional<Key> keyFromName(std::string_view name);
// Without the "Pad" prefix: "A", "Start", "DpadUp".
std::string_view gamepadButtonName(GamepadButton button);
std::optional<GamepadButton> gamepadButtonFromName(std::string_view name);  // "A" or "PadA"
std::string_view gamepadAxisName(GamepadAxis axis);                       // "LeftX"
std::optional<GamepadAxis> gamepadAxisFromName(std::string_view name);    // "LeftX" or "PadLeftX"

// A bound source, as named in the bindings file.
struct InputSource {
    enum class Kind : std::uint8_t { Key, GamepadButton, GamepadAxis, Mouse };
    Kind kind = Kind::Key;
    std::uint8_t index = 0;
    bool isButton() const { return kind == Kind::Key || kind == Kind::GamepadButton; }
    friend bool operator==(const InputSource&, const InputSource&) = default;
};
std::optional<InputSource> inputSourceFromName(std::string_view name);
std::string inputSourceName(const InputSource& source);

}  // namespace eng
