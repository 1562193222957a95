#pragma once
// SdlInput: SDL2 events into the engine's Input. Keys, mouse buttons,
// gamepad buttons and axes go to the raw device states that the bindings
// file (data/input/bindings.json) turns into named buttons and axes; fingers
// become pointers; the mouse either looks (captured: its movement is the
// "MouseX"/"MouseY" source, and its buttons are the "MouseLeft"...
// keys) or stands in for a finger (free cursor: pointer 0 while the left
// button is down, and no key), so the on-screen controls of the HUD work on
// a desktop. F1 switches between the two; Escape frees the cursor
// (and is the "Menu" key).

#include <SDL.h>

#include <cstdint>
#include <map>

#include "engine/core/math.h"

namespace eng {
class Input;
}

namespace corvalt::app {

class SdlInput {
public:
    // The pointer id the mouse uses; each new touch takes the next of 1, 2, ...
    static constexpr int kMousePointer = 0;

    ~SdlInput();

    // `window` may be null (tests); the sizes map window coordinates to the
    // drawable's pixels.
    void setWindow(SDL_Window* window) { window_ = window; }
    void setSizes(eng::Vec2 windowSize, eng::Vec2 drawableSize);

    // Returns true when the event was used.
    bool handle(const SDL_Event& e, eng::Input& input);

    bool mouseCaptured() const { return captured_; }
    void setMouseCaptured(bool captured, eng::Input& input);

    // Opens the game controllers already plugged in.
    void openControllers();

private:
    eng::Vec2 toPixels(float windowX, float windowY) const;
    int fingerPointer(SDL_FingerID finger);

    SDL_Window* window_ = nullptr;
    eng::Vec2 windowSize_{1280, 720};
    eng::Vec2 drawableSize_{1280, 720};
    bool captured_ = false;
    bool mouseFinger_ = false;
    static constexpr int kMaxFingerId = 9999;
    std::map<SDL_FingerID, int> fingers_;
    int nextFinger_ = 1;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
};

}  // namespace corvalt::app
