#include "app/sdl_input.h"

#include <optional>

#include "engine/input/input.h"

namespace corvalt::app {

using eng::GamepadAxis;
using eng::GamepadButton;
using eng::Key;
using eng::Vec2;

namespace {

std::optional<Key> keyOf(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Num1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
        case SDL_SCANCODE_0: return Key::Num0;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return Key::Enter;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        default: return std::nullopt;
    }
}

std::optional<Key> mouseKey(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return Key::MouseLeft;
        case SDL_BUTTON_RIGHT: return Key::MouseRight;
        case SDL_BUTTON_MIDDLE: return Key::MouseMiddle;
        default: return std::nullopt;
    }
}

std::optional<GamepadButton> padButton(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return GamepadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return GamepadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return GamepadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE: return GamepadButton::Guide;
        case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return GamepadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return GamepadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::DpadRight;
        default: return std::nullopt;
    }
}

}  // namespace

SdlInput::~SdlInput() {
    for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
}

void SdlInput::setSizes(Vec2 windowSize, Vec2 drawableSize) {
    windowSize_ = {std::max(windowSize.x, 1.0f), std::max(windowSize.y, 1.0f)};
    drawableSize_ = {std::max(drawableSize.x, 1.0f), std::max(drawableSize.y, 1.0f)};
}

Vec2 SdlInput::toPixels(float x, float y) const {
    // Window coordinates run down from the top; pointers run up from the bottom.
    const Vec2 k = drawableSize_ / windowSize_;
    return {x * k.x, drawableSize_.y - y * k.y};
}

int SdlInput::fingerPointer(SDL_FingerID finger) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    // A new touch gets a new id: reusing a lifted finger's id at once would
    // join two touches into one when both happen between two frames.
    const int id = nextFinger_;
    nextFinger_ = nextFinger_ >= kMaxFingerId ? 1 : nextFinger_ + 1;
    fingers_[finger] = id;
    return id;
}

void SdlInput::setMouseCaptured(bool captured, eng::Input& input) {
    if (captured == captured_) return;
    captured_ = captured;
    if (window_) SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
    if (captured && mouseFinger_) {
        // The finger the mouse was lifts where it is.
        const eng::PointerState* p = input.pointer(kMousePointer);
        input.setPointer(kMousePointer, p ? p->position : Vec2(0, 0), false);
        mouseFinger_ = false;
    }
}

void SdlInput::openControllers() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        if (SDL_GameController* c = SDL_GameControllerOpen(i))
            controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
    }
}

bool SdlInput::handle(const SDL_Event& e, eng::Input& input) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            if (down && !e.key.repeat) {
                if (e.key.keysym.scancode == SDL_SCANCODE_F1) setMouseCaptured(!captured_, input);
                if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) setMouseCaptured(false, input);
            }
            if (e.key.repeat) return true;
            if (auto k = keyOf(e.key.keysym.scancode)) input.setKey(*k, down);
            return true;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;  // fingers come as their own events
            if (captured_) {
                const Vec2 k = drawableSize_ / windowSize_;
                input.addMouseDelta({static_cast<float>(e.motion.xrel) * k.x, -static_cast<float>(e.motion.yrel) * k.y});
            } else if (mouseFinger_) {
                input.setPointer(kMousePointer, toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
                                 true);
            }
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return false;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // With a free cursor the left button is a finger and nothing
            // else, so tapping an on-screen button does not also press
            // whatever the left button is bound to.
            const bool finger = !captured_ && e.button.button == SDL_BUTTON_LEFT;
            if (auto k = mouseKey(e.button.button))
                if (!finger || !down) input.setKey(*k, down);  // a release never leaves a key stuck
            if (finger) {
                mouseFinger_ = down;
                input.setPointer(kMousePointer, toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
                                 down);
            }
            return true;
        }
        case SDL_MOUSEWHEEL:
            input.addMouseWheel(e.wheel.preciseY);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const int id = fingerPointer(e.tfinger.fingerId);
            // Finger positions are fractions of the window.
            const Vec2 px{e.tfinger.x * drawableSize_.x, (1.0f - e.tfinger.y) * drawableSize_.y};
            const bool held = e.type != SDL_FINGERUP;
            input.setPointer(id, px, held);
            if (!held) fingers_.erase(e.tfinger.fingerId);
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
                controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
                SDL_GameControllerClose(it->second);
                controllers_.erase(it);
                // An unplugged pad leaves nothing held.
                for (std::size_t b = 0; b < eng::kGamepadButtonCount; ++b)
                    input.setGamepadButton(static_cast<GamepadButton>(b), false);
                for (std::size_t a = 0; a < eng::kGamepadAxisCount; ++a)
                    input.setGamepadAxis(static_cast<GamepadAxis>(a), 0.0f);
            }
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (auto b = padButton(e.cbutton.button)) input.setGamepadButton(*b, e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            const float v = static_cast<float>(e.caxis.value) / 32767.0f;
            const float c = std::clamp(v, -1.0f, 1.0f);
            switch (e.caxis.axis) {
                // SDL's stick y grows downwards; the engine's grows up.
                case SDL_CONTROLLER_AXIS_LEFTX: input.setGamepadAxis(GamepadAxis::LeftX, c); break;
                case SDL_CONTROLLER_AXIS_LEFTY: input.setGamepadAxis(GamepadAxis::LeftY, -c); break;
                case SDL_CONTROLLER_AXIS_RIGHTX: input.setGamepadAxis(GamepadAxis::RightX, c); break;
                case SDL_CONTROLLER_AXIS_RIGHTY: input.setGamepadAxis(GamepadAxis::RightY, -c); break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT: input.setGamepadAxis(GamepadAxis::LeftTrigger, std::max(c, 0.0f)); break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: input.setGamepadAxis(GamepadAxis::RightTrigger, std::max(c, 0.0f)); break;
                default: break;
            }
            return true;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                input.releaseAll();
                mouseFinger_ = false;
                setMouseCaptured(false, input);
            }
            return false;
        default: return false;
    }
}

}  // namespace corvalt::app
