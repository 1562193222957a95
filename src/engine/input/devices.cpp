/*
 * Translates keys, gamepad controls and mouse axes to and from the names used in the bindings.
 * Each name table is indexed by the value of its enum, so one array serves both directions: a
 * bounds-checked index gives the name, and a linear search gives the value. inputSourceFromName
 * picks the device from the form of the name and packs the position into an InputSource, which
 * inputSourceName turns back into text.
 */
#include "engine/input/devices.h"

#include <array>

namespace eng {

namespace {
// The order must match the enumerators of Key, for position is the only link between them. Too
// many names fail to compile, but too few leave empty names at the end. The mouse buttons count as
// keys here.
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V",
    "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "Space", "Backspace", "Escape", "Enter",
    "Tab", "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt", "Up", "Down", "Left", "Right",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "MouseLeft", "MouseRight",
    "MouseMiddle"};
// Stored without the "Pad" prefix, because names such as "A" are also keys: in a binding "A" is
// the key and "PadA" the gamepad button.
constexpr std::array<std::string_view, kGamepadButtonCount> kPadButtonNames = {
    "A",          "B",           "X",      "Y",        "Back",     "Guide",    "Start",   "LeftStick",
    "RightStick", "LeftShoulder", "RightShoulder", "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};
constexpr std::array<std::string_view, kGamepadAxisCount> kPadAxisNames = {"LeftX",       "LeftY",
                                                                            "RightX",      "RightY",
                                                                            "LeftTrigger", "RightTrigger"};
constexpr std::array<std::string_view, kMouseAxisCount> kMouseAxisNames = {"MouseX", "MouseY", "MouseWheel"};

// The match is exact and case-sensitive, and the position found becomes the enum value: "C" in the
// key table gives 2.
template <class E, std::size_t N>
std::optional<E> find(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}

// "PadA" becomes "A", while a bare "Pad" stays whole rather than becoming empty. The gamepad
// lookups below therefore take a name with or without the prefix.
std::string_view withoutPad(std::string_view name) {
    return name.starts_with("Pad") && name.size() > 3 ? name.substr(3) : name;
}
}  // namespace

std::string_view keyName(Key key) {
    const auto i = static_cast<std::size_t>(key);
    // A value outside the table yields "?" instead of reading past its end.
    return i < kKeyCount ? kKeyNames[i] : std::string_view("?");
}

std::optional<Key> keyFromName(std::string_view name) { return find<Key>(kKeyNames, name); }

std::string_view gamepadButtonName(GamepadButton button) {
    const auto i = static_cast<std::size_t>(button);
    return i < kGamepadButtonCount ? kPadButtonNames[i] : std::string_view("?");
}

std::optional<GamepadButton> gamepadButtonFromName(std::string_view name) {
    return find<GamepadButton>(kPadButtonNames, withoutPad(name));
}

std::string_view gamepadAxisName(GamepadAxis axis) {
    const auto i = static_cast<std::size_t>(axis);
    return i < kGamepadAxisCount ? kPadAxisNames[i] : std::string_view("?");
}

std::optional<GamepadAxis> gamepadAxisFromName(std::string_view name) {
    return find<GamepadAxis>(kPadAxisNames, withoutPad(name));
}

std::optional<InputSource> inputSourceFromName(std::string_view name) {
    using K = InputSource::Kind;
    // The prefix is required here, so "LeftX" alone is not found. A failed gamepad lookup ends the
    // search: "PadLeft" gives nothing, although "Left" is a key.
    if (name.starts_with("Pad")) {
        const std::string_view rest = name.substr(3);
        // The button and axis tables share no name, so trying buttons first hides no axis.
        if (auto b = find<GamepadButton>(kPadButtonNames, rest)) return InputSource{K::GamepadButton, static_cast<std::uint8_t>(*b)};
        if (auto a = find<GamepadAxis>(kPadAxisNames, rest)) return InputSource{K::GamepadAxis, static_cast<std::uint8_t>(*a)};
        return std::nullopt;
    }
    // Covers movement and the wheel; "MouseLeft" is not in this table and is found among the keys
    // on the next line.
    if (auto m = find<MouseAxis>(kMouseAxisNames, name)) return InputSource{K::Mouse, static_cast<std::uint8_t>(*m)};
    if (auto k = keyFromName(name)) return InputSource{K::Key, static_cast<std::uint8_t>(*k)};
    return std::nullopt;
}

std::string inputSourceName(const InputSource& s) {
    switch (s.kind) {
        case InputSource::Kind::Key: return std::string(keyName(static_cast<Key>(s.index)));
        case InputSource::Kind::GamepadButton:
            // Puts back the prefix that the tables omit, so the result can be read by
            // inputSourceFromName; an index out of range gives "Pad?".
            return "Pad" + std::string(gamepadButtonName(static_cast<GamepadButton>(s.index)));
        case InputSource::Kind::GamepadAxis:
            return "Pad" + std::string(gamepadAxisName(static_cast<GamepadAxis>(s.index)));
        case InputSource::Kind::Mouse:
            return s.index < kMouseAxisCount ? std::string(kMouseAxisNames[s.index]) : "?";
    }
    return "?";
}

}  // namespace eng
