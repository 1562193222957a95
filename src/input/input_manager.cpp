/*
 * Polls the platform's named inputs once per update and stores the result in two maps of virtual
 * buttons and axes, which the query methods then read. Awake fills the maps, start loads the look
 * sensitivity, and update relies on both having run. Buttons keep frame stamps instead of
 * one-frame flags, so nothing has to be reset between frames. The page buttons have no platform
 * button behind them: they are made from the right stick with a repeat timer.
 */
#include "input/input_manager.h"

#include <array>
#include <utility>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/prefs/preferences.h"
#include "engine/scene/world.h"

namespace corvalt {

namespace {

// Indexed by the numeric value of eInput, so the order must match the enumeration:
// INPUT_MOUSELOOKX is 10 and sits in the eleventh place. An id inserted in the middle has to be
// inserted here at the same position.
constexpr std::array<std::string_view, 19> kInputNames = {
    "INPUT_INTERACT",          "INPUT_EXAMINE",         "INPUT_ZOOM",
    "INPUT_CLOSE",             "INPUT_PUT_IN_INVENTORY", "INPUT_MENU",
    "INPUT_MENU_PREVIOUS_TAB", "INPUT_MENU_NEXT_TAB",   "INPUT_MENU_PREVIOUS_PAGE",
    "INPUT_MENU_NEXT_PAGE",    "INPUT_MOUSELOOKX",      "INPUT_MOUSELOOKY",
    "INPUT_LOOKX",             "INPUT_LOOKY",           "INPUT_HORIZONTAL",
    "INPUT_VERTICAL",          "INPUT_JUMP",            "INPUT_CROUCH",
    "INPUT_RUN",
};

// Platform buttons that press and release a virtual button on their edges,
// in the order they are polled.
constexpr std::array<std::pair<std::string_view, eInput>, 10> kEdgeButtons = {{
    {"Interact", eInput::INPUT_INTERACT},
    {"Gamepad Interact", eInput::INPUT_INTERACT},
    {"Close", eInput::INPUT_CLOSE},
    {"Gamepad Close", eInput::INPUT_CLOSE},
    {"Put In Inventory", eInput::INPUT_PUT_IN_INVENTORY},
    {"Gamepad Put In Inventory", eInput::INPUT_PUT_IN_INVENTORY},
    {"Menu", eInput::INPUT_MENU},
    {"Gamepad Menu", eInput::INPUT_MENU},
    {"Gamepad Previous Tab", eInput::INPUT_MENU_PREVIOUS_TAB},
    {"Gamepad Next Tab", eInput::INPUT_MENU_NEXT_TAB},
}};

}  // namespace

// The range test guards against integers cast to eInput. The returned view points at a string
// literal, so it stays valid for the whole run.
std::string_view eInputName(eInput id) {
    const int i = static_cast<int>(id);
    if (i < 0 || i >= static_cast<int>(kInputNames.size())) return {};
    return kInputNames[static_cast<std::size_t>(i)];
}

// ---- VekInputButton ------------------------------------------------------------

InputManager::VekInputButton::VekInputButton(eInput id, std::string friendlyName, const eng::Time* time)
    : id_(id), friendlyName_(std::move(friendlyName)), time_(time) {}

// Without a clock every stamp is 0 and so is the current frame, so the edge queries, which need a
// difference of one, stay false.
std::int32_t InputManager::VekInputButton::currentFrame() const {
    return time_ ? static_cast<std::int32_t>(time_->currentFrame()) : 0;
}

void InputManager::VekInputButton::Pressed() {
    // Keeps the first stamp while the button is held. A press in frame 100 repeated in frame 103
    // still reads as went-down in frame 101 alone.
    if (pressed) return;
    pressed = true;
    lastPressedFrame = currentFrame();
}

void InputManager::VekInputButton::Released() {
    pressed = false;
    releasedFrame = currentFrame();
}

void InputManager::VekInputButton::Flush() { Released(); }

// Compares stamps and ignores `pressed`, so a button pressed and released within frame 100 still
// reads as down in 101. The starting stamp of -5 would match only frame -4, which keeps a fresh
// button silent.
bool InputManager::VekInputButton::GetButtonDown() const { return currentFrame() == lastPressedFrame + 1; }

bool InputManager::VekInputButton::GetButtonUp() const { return currentFrame() == releasedFrame + 1; }

// ---- InputManager ----------------------------------------------------------------

void InputManager::describe(eng::TypeBuilder<InputManager>& t) {
    // Only settings are described. Running state such as the repeat counter, the previous trigger
    // value and the applied boost is left out.
    t.field("flipGamepadYAxis", &InputManager::flipGamepadYAxis)
        .field("lookSensitivity", &InputManager::lookSensitivity)
        .field("gamepadAnalogStickSensitivityMultplier", &InputManager::gamepadAnalogStickSensitivityMultplier)
        .field("lookSmoothing", &InputManager::lookSmoothing)
        .field("cambioSentado", &InputManager::cambioSentado)
        .field("useGamepad", &InputManager::useGamepad)
        .field("gamepadBoostMultiplier", &InputManager::gamepadBoostMultiplier)
        .field("lookSmoothFactor", &InputManager::lookSmoothFactor)
        .field("rightStickButtonThreshold", &InputManager::rightStickButtonThreshold)
        .field("rightStickButtonRepeatTime", &InputManager::rightStickButtonRepeatTime)
        .field("analogStickDeadzone", &InputManager::analogStickDeadzone)
        .field("triggerDeadzone", &InputManager::triggerDeadzone)
        .op("FlushInputs", &InputManager::FlushInputs)
        .op("DoSentarse", &InputManager::DoSentarse)
        .op("QuitaSentado", &InputManager::QuitaSentado);
}

// The result of the claim is not used: a second instance fills its maps as well, so its own update
// would still find every axis it asks for.
void InputManager::awake() {
    claimInstance(kDuplicateLine);
    registerInputs();
}

void InputManager::registerInputs() {
    // Each button keeps this raw pointer for its frame stamps, so the world's clock must outlive
    // the buttons.
    const eng::Time* time = &world().time();
    // The id appears twice because the first is the map key and the second the constructor's
    // argument. try_emplace leaves an existing entry alone, so registering again would not reset a
    // held button.
    auto addButton = [&](eInput id, std::string name) { VekVirtualButtons.try_emplace(id, id, std::move(name), time); };
    addButton(eInput::INPUT_INTERACT, "Interact");
    addButton(eInput::INPUT_EXAMINE, "Examine");
    addButton(eInput::INPUT_ZOOM, "Zoom");
    addButton(eInput::INPUT_CLOSE, "Close");
    addButton(eInput::INPUT_PUT_IN_INVENTORY, "Put In Inventory");
    addButton(eInput::INPUT_MENU, "Menu");
    addButton(eInput::INPUT_MENU_PREVIOUS_TAB, "Menu Previous Tab");
    addButton(eInput::INPUT_MENU_NEXT_TAB, "Menu Next Tab");
    addButton(eInput::INPUT_MENU_PREVIOUS_PAGE, "Menu Previous Page");
    addButton(eInput::INPUT_MENU_NEXT_PAGE, "Menu Next Page");
    addButton(eInput::INPUT_JUMP, "Jump");
    addButton(eInput::INPUT_CROUCH, "Crouch");
    addButton(eInput::INPUT_RUN, "Run");
    // These two ids are registered both as buttons and as axes, so GetButton and GetAxis each have
    // an answer for them.
    addButton(eInput::INPUT_HORIZONTAL, "Horizontal Button");
    addButton(eInput::INPUT_VERTICAL, "Vertical Button");

    auto addAxis = [&](eInput id, std::string name) { VekVirtualAxes.try_emplace(id, id, std::move(name)); };
    addAxis(eInput::INPUT_MOUSELOOKX, "Mouse Look X");
    addAxis(eInput::INPUT_MOUSELOOKY, "Mouse Look Y");
    addAxis(eInput::INPUT_LOOKX, "Look X");
    addAxis(eInput::INPUT_LOOKY, "Look Y");
    addAxis(eInput::INPUT_HORIZONTAL, "Horizontal");
    addAxis(eInput::INPUT_VERTICAL, "Vertical");
}

void InputManager::start() {
    float v = 0.0f;
    // The stored preference replaces the scene-set sensitivity on both axes. With no preferences
    // service the value is 0, and the mouse look axes then read 0 until LookSensitivity is set.
    if (eng::Preferences* prefs = world().services().prefs) v = prefs->getFloat("looksensitivity");
    lookSensitivity = {v, v};
}

// Map entries do not move when others are added, so the pointer stays good for as long as its
// entry exists.
InputManager::VekInputButton* InputManager::button(eInput id) {
    auto it = VekVirtualButtons.find(id);
    return it == VekVirtualButtons.end() ? nullptr : &it->second;
}

const InputManager::VekInputButton* InputManager::button(eInput id) const {
    auto it = VekVirtualButtons.find(id);
    return it == VekVirtualButtons.end() ? nullptr : &it->second;
}

namespace {
// Shared by the three button queries. An id outside the enumeration shows up as an empty pair of
// quotes.
std::string noButtonLine(eInput id) {
    return "VekInputManager.GetButtonDown:: No button ID '" + std::string(eInputName(id)) +
           "'. Are you looking for an axis instead?";
}
std::string noAxisLine(eInput id) {
    return "VekInputManager.GetAxis:: No axis ID '" + std::string(eInputName(id)) +
           "'. Are you looking for a button instead?";
}
}  // namespace

// An id without a button logs an error on each call and reads as not held, so asking for a pure
// axis such as INPUT_LOOKX every frame fills the log.
bool InputManager::GetButton(eInput id) const {
    if (const VekInputButton* b = button(id)) return b->GetButton();
    log().error(noButtonLine(id));
    return false;
}

bool InputManager::GetButtonDown(eInput id) const {
    if (const VekInputButton* b = button(id)) return b->GetButtonDown();
    log().error(noButtonLine(id));
    return false;
}

bool InputManager::GetButtonUp(eInput id) const {
    if (const VekInputButton* b = button(id)) return b->GetButtonUp();
    log().error(noButtonLine(id));
    return false;
}

float InputManager::GetAxis(eInput id) const {
    auto it = VekVirtualAxes.find(id);
    if (it != VekVirtualAxes.end()) return it->second.GetValue();
    log().error(noAxisLine(id));
    return 0.0f;
}

// Gives the same number as GetAxis, because the axis stores one value and neither getter smooths
// it.
float InputManager::GetAxisRaw(eInput id) const {
    auto it = VekVirtualAxes.find(id);
    if (it != VekVirtualAxes.end()) return it->second.GetValueRaw();
    log().error(noAxisLine(id));
    return 0.0f;
}

void InputManager::FlushInputs() {
    // Flush stamps a release even when the button was up, so the next frame reads went-up for the
    // interact button either way.
    if (VekInputButton* b = button(eInput::INPUT_INTERACT)) b->Flush();
}

void InputManager::DoSentarse() { pressIf(eInput::INPUT_CROUCH); }

void InputManager::QuitaSentado() {
    // The release is unconditional here, which is why update checks `pressed` before calling this
    // for the crouch keys.
    if (VekInputButton* b = button(eInput::INPUT_CROUCH)) b->Released();
}

// An unregistered id is ignored without a log line, unlike in the public queries.
void InputManager::pressIf(eInput id) {
    if (VekInputButton* b = button(id)) b->Pressed();
}

void InputManager::releaseIfHeld(eInput id) {
    VekInputButton* b = button(id);
    if (b && b->pressed) b->Released();
}

void InputManager::update() {
    const eng::Input& in = world().input();

    // Most frames no named button goes down or up: then none of the edge
    // questions below (each a lookup by name) can answer yes.
    const bool edges = in.anyButtonEdge();

    // 1. Buttons pressed and released on the platform's edges.
    for (const auto& [name, id] : kEdgeButtons) {
        if (!edges) break;
        // Key and gamepad names share one virtual button: a second press while it is held changes
        // nothing, and letting go of either one releases it. Down is tested before up, so a name
        // reporting both in one frame ends released with both stamps set.
        if (in.buttonDown(name)) pressIf(id);
        if (in.buttonUp(name)) releaseIfHeld(id);
    }

    // 2. Page buttons from the right stick, on real time so they page while paused.
    pageButtons();

    // 3. Jump.
    if (edges && (in.buttonDown("Jump") || in.buttonDown("Gamepad Jump"))) pressIf(eInput::INPUT_JUMP);
    if (edges && (in.buttonUp("Jump") || in.buttonUp("Gamepad Jump"))) releaseIfHeld(eInput::INPUT_JUMP);

    // 4. Crouch keys act as the on-screen crouch button.
    if (edges && (in.buttonDown("Crouch") || in.buttonDown("Gamepad Crouch"))) DoSentarse();
    if (edges && (in.buttonUp("Crouch") || in.buttonUp("Gamepad Crouch"))) {
        VekInputButton* b = button(eInput::INPUT_CROUCH);
        if (b && b->pressed) QuitaSentado();
    }

    // 5. Run: the key while held, or the trigger from the frame it passes its dead zone.
    const float t = in.axis("Gamepad Run");
    // The key is read as a level, not an edge, so it stays outside the `edges` shortcut.
    const bool runKey = in.button("Run");
    // With a dead zone of 0.05, a trigger reading 0.02, 0.30, 0.40 asks for the press at 0.30
    // only. If other code releases the run meanwhile, the trigger must fall to 0.05 or lower
    // before it can press again.
    if (runKey || (t > triggerDeadzone && previousLeftTriggerValue <= triggerDeadzone)) pressIf(eInput::INPUT_RUN);
    // Released only when neither the key nor the trigger holds it: a trigger let
    // go while the key is still down does not drop the run for a frame.
    if (!runKey && t <= triggerDeadzone) releaseIfHeld(eInput::INPUT_RUN);
    // Stored after the tests above; set any earlier it would equal t, and the trigger could never
    // be seen crossing its dead zone.
    previousLeftTriggerValue = t;

    // 6. Direction buttons.
    if (edges && in.buttonDown("Horizontal")) pressIf(eInput::INPUT_HORIZONTAL);
    if (edges && in.buttonUp("Horizontal")) releaseIfHeld(eInput::INPUT_HORIZONTAL);
    if (edges && in.buttonDown("Vertical")) pressIf(eInput::INPUT_VERTICAL);
    if (edges && in.buttonUp("Vertical")) releaseIfHeld(eInput::INPUT_VERTICAL);

    // 7. Axes.
    VekVirtualAxes.at(eInput::INPUT_HORIZONTAL).Update(in.axis("Horizontal"));
    // at() throws when the axis is missing, so registerInputs must have run before the first
    // update.
    VekVirtualAxes.at(eInput::INPUT_VERTICAL).Update(in.axis("Vertical"));
    // Only the look axes are scaled: a reading of 0.5 with a sensitivity of 3 is stored as 1.5.
    VekVirtualAxes.at(eInput::INPUT_MOUSELOOKX).Update(in.axis("YoPADX") * lookSensitivity.x);
    VekVirtualAxes.at(eInput::INPUT_MOUSELOOKY).Update(in.axis("YoPADY") * lookSensitivity.y);

    // 8. Gamepad boost.
    appliedGamepadBoost = useGamepad ? gamepadBoostMultiplier : 1.0f;
}

// Turns a stick held past the threshold into a train of presses, each lasting one update. One
// counter serves both directions: it is loaded on a press, loaded again on the release that
// follows, and must run out before the next press.
void InputManager::pageButtons() {
    // The stick value itself is compared with the threshold: scaled by the look
    // sensitivity first, any drift would page (and a sensitivity of 0 never would).
    const eng::Input& in = world().input();
    const float stick = in.axis("Gamepad Look X");  // one lookup, read six times
    auto s = [stick] { return stick; };
    const float threshold = rightStickButtonThreshold;
    auto isHeld = [this](eInput id) {
        const VekInputButton* b = button(id);
        return b && b->pressed;
    };

    // Lets go of last update's press. Pressed ignores a button that is already down, so without
    // this a held stick would page once and never repeat.
    if (isHeld(eInput::INPUT_MENU_PREVIOUS_PAGE)) {
        releaseIfHeld(eInput::INPUT_MENU_PREVIOUS_PAGE);
        rightStickButtonRepeatCounter = rightStickButtonRepeatTime;
    }
    // With the defaults, a stick at -1.0 presses at once because the counter rests at 0. The next
    // update releases and reloads 0.2, and the following press comes about 0.2 seconds later.
    if (s() < -threshold && rightStickButtonRepeatCounter <= 0.0f) {
        pressIf(eInput::INPUT_MENU_PREVIOUS_PAGE);
        rightStickButtonRepeatCounter = rightStickButtonRepeatTime;
    }
    // Easing back inside the threshold clears the wait, so the next full push pages immediately.
    // Both limits are strict: at exactly 0 or exactly the threshold, the counter simply keeps
    // running down.
    if (s() < 0.0f && s() > -threshold) {
        releaseIfHeld(eInput::INPUT_MENU_PREVIOUS_PAGE);
        rightStickButtonRepeatCounter = 0.0f;
    }
    if (isHeld(eInput::INPUT_MENU_NEXT_PAGE)) {
        releaseIfHeld(eInput::INPUT_MENU_NEXT_PAGE);
        rightStickButtonRepeatCounter = rightStickButtonRepeatTime;
    }
    // Since the counter is shared, a stick thrown from full left to full right with no reading in
    // between must wait out the remaining time before it pages the other way.
    if (s() > threshold && rightStickButtonRepeatCounter <= 0.0f) {
        pressIf(eInput::INPUT_MENU_NEXT_PAGE);
        rightStickButtonRepeatCounter = rightStickButtonRepeatTime;
    }
    if (s() > 0.0f && s() < threshold) {
        releaseIfHeld(eInput::INPUT_MENU_NEXT_PAGE);
        rightStickButtonRepeatCounter = 0.0f;
    }
    // The last step may carry the counter slightly below zero, which is why the presses test for
    // <= 0.
    if (rightStickButtonRepeatCounter > 0.0f) rightStickButtonRepeatCounter -= world().time().unscaledDeltaTime;
}

}  // namespace corvalt
