#pragma once
// InputManager: where each frame's key, gamepad and on-screen button input
// enters the game's logic. It turns the platform's named inputs into the
// game's virtual buttons and axes, keyed by eInput, and answers frame-exact
// questions about them: held, went down, went up.
//
// Frame semantics: a press or release is stamped with the frame in which the
// manager sees it, and reads as went-down / went-up during the whole of the
// next frame. The platform layer (eng::Input) stamps its named inputs once at
// the start of each frame and keeps those answers for the whole frame, so the
// manager sees a press in the same frame wherever its update runs among the
// others, and every consumer sees went-down in the following frame whatever
// the order of their updates. `pressed` changes at once.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/single_instance.h"

namespace eng {
struct Time;
}

namespace corvalt {

// Ids of the virtual buttons and axes; the value is the dictionary key.
enum class eInput : int {
    INPUT_INTERACT = 0,
    INPUT_EXAMINE = 1,
    INPUT_ZOOM = 2,
    INPUT_CLOSE = 3,
    INPUT_PUT_IN_INVENTORY = 4,
    INPUT_MENU = 5,
    INPUT_MENU_PREVIOUS_TAB = 6,
    INPUT_MENU_NEXT_TAB = 7,
    INPUT_MENU_PREVIOUS_PAGE = 8,
    INPUT_MENU_NEXT_PAGE = 9,
    INPUT_MOUSELOOKX = 10,
    INPUT_MOUSELOOKY = 11,
    INPUT_LOOKX = 12,
    INPUT_LOOKY = 13,
    INPUT_HORIZONTAL = 14,
    INPUT_VERTICAL = 15,
    INPUT_JUMP = 16,
    INPUT_CROUCH = 17,
    INPUT_RUN = 18,
};

// "INPUT_INTERACT", ...; "" for a value outside the enumeration.
std::string_view eInputName(eInput id);

class InputManager : public eng::Component, public eng::SingleInstance<InputManager> {
public:
    static constexpr const char* kDuplicateLine =
        "VekInputManager:: Duplicate instance of VekInputManager, deleting second one.";

    class VekInputButton {
    public:
        VekInputButton(eInput id, std::string friendlyName, const eng::Time* time);

        eInput id() const { return id_; }
        const std::string& friendlyName() const { return friendlyName_; }

        // Becomes pressed and stamps the frame; a press while already held
        // changes nothing.
        void Pressed();
        // Both release and stamp the frame, held or not.
        void Released();
        void Flush();

        bool GetButton() const { return pressed; }
        bool GetButtonDown() const;
        bool GetButtonUp() const;

        std::int32_t lastPressedFrame = -5;
        std::int32_t releasedFrame = -5;
        bool pressed = false;

    private:
        std::int32_t currentFrame() const;
        eInput id_;
        std::string friendlyName_;
        const eng::Time* time_;
    };

    class VekInputAxis {
    public:
        VekInputAxis(eInput id, std::string name) : id_(id), name_(std::move(name)) {}
        eInput id() const { return id_; }
        const std::string& name() const { return name_; }
        void Update(float latestValue) { value = latestValue; }
        float GetValue() const { return value; }
        float GetValueRaw() const { return value; }

        float value = 0.0f;

    private:
        eInput id_;
        std::string name_;
    };

    static void describe(eng::TypeBuilder<InputManager>& t);
    // First among the per-frame updates, so every update of the frame sees
    // `pressed` already changed (went-down and went-up never depend on it).
    static constexpr int kExecutionOrder = -1000;

    void awake() override;
    void start() override;
    void update() override;

    // ---- queries ----
    bool GetButton(eInput id) const;
    bool GetButtonDown(eInput id) const;
    bool GetButtonUp(eInput id) const;
    float GetAxis(eInput id) const;
    float GetAxisRaw(eInput id) const;

    // Releases the interact button only.
    void FlushInputs();
    // The on-screen crouch button's press and release.
    void DoSentarse();
    void QuitaSentado();

    // ---- properties ----
    bool LookSmoothing() const { return lookSmoothing; }
    void LookSmoothing(bool on) { lookSmoothing = on; }
    bool UseGamepad() const { return useGamepad; }
    void UseGamepad(bool on) { useGamepad = on; }
    float LookSmoothFactor() const { return lookSmoothFactor; }
    bool FlipGamepadYAxis() const { return flipGamepadYAxis; }
    void FlipGamepadYAxis(bool on) { flipGamepadYAxis = on; }
    eng::Vec2 LookSensitivity() const { return lookSensitivity; }
    void LookSensitivity(eng::Vec2 v) { lookSensitivity = v; }

    // The virtual button of an id, or null (no error line).
    VekInputButton* button(eInput id);
    const VekInputButton* button(eInput id) const;

    // ---- scene-set fields and state ----
    bool flipGamepadYAxis = true;
    eng::Vec2 lookSensitivity{3.0f, 3.0f};
    float gamepadAnalogStickSensitivityMultplier = 60.0f;
    bool lookSmoothing = false;
    bool cambioSentado = false;
    bool useGamepad = false;
    float gamepadBoostMultiplier = 2.0f;
    float appliedGamepadBoost = 1.0f;
    float lookSmoothFactor = 10.0f;
    float rightStickButtonThreshold = 0.9f;
    float rightStickButtonRepeatTime = 0.2f;
    float rightStickButtonRepeatCounter = 0.0f;
    float analogStickDeadzone = 0.1f;
    float triggerDeadzone = 0.05f;
    float previousLeftTriggerValue = 0.0f;

    std::map<eInput, VekInputAxis> VekVirtualAxes;
    std::map<eInput, VekInputButton> VekVirtualButtons;

private:
    void registerInputs();
    void pressIf(eInput id);
    // Releases only a held button: a release repeated while nothing is held
    // would re-stamp the release frame and read as a fresh went-up.
    void releaseIfHeld(eInput id);
    void pageButtons();
};

}  // namespace corvalt
