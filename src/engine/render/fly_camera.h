#pragma once
// FlyCamera: a free-look camera for looking around a scene that has no
// player yet (the window front end puts one on the main camera then).
// Looks with the mouse's movement (while the front end has captured it),
// the right stick ("Gamepad Look X" / "Gamepad Look Y") or a drag of one
// pointer; flies with
// "Horizontal" / "Vertical", up with "Jump", down with "Crouch", faster
// with "Run". Runs on unscaled time, so it still flies while paused.

#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {

class FlyCamera : public Component {
public:
    static void describe(TypeBuilder<FlyCamera>& t);
    void update() override;

    float speed = 4.0f;            // metres per second
    float runMultiplier = 3.0f;
    float mouseSensitivity = 0.15f;  // degrees per pixel of mouse movement
    float stickSpeed = 120.0f;      // degrees per second at full stick
    float dragSensitivity = 0.2f;   // degrees per pixel of pointer drag
};

}  // namespace eng
