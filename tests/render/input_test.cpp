// SDL events into the named input: keys, the mouse as a finger or as a
// look device, fingers, gamepads. Events are built by hand; no window.

#include <gtest/gtest.h>

#include <SDL.h>

#include "app/sdl_input.h"
#include "engine/input/input.h"
#include "test_world.h"

namespace {

using corvalt::app::SdlInput;
using eng::Key;
using eng::Vec2;

// The builders zero the event and set only the fields a test needs. A held key repeats as further
// key-downs with the repeat flag set.
SDL_Event key(SDL_Scancode sc, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
// Window points from the top left. which stays 0, so SDL's mark for a mouse event made from a
// touch is absent.
SDL_Event button(Uint8 b, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = b;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event motion(int x, int y, int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}
// x and y are fractions of the window from 0 to 1, not points as for the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event padAxis(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}
SDL_Event padButton(Uint8 b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = b;
    return e;
}

// A test sends events, steps the world, then reads the input. Presses and releases are seen in the
// frame of that step, so checks on them must follow it directly.
struct InputFixture : ::testing::Test {
    corvalt::test::TestWorld w;
    SdlInput sdl;
    eng::Input& in() { return w.input(); }
    // Points and pixels differ by a factor of two, so a forgotten conversion shows as a halved
    // number.
    void SetUp() override { sdl.setSizes({640, 360}, {1280, 720}); }  // a high-density screen
    void send(const SDL_Event& e) { sdl.handle(e, in()); }
};

TEST_F(InputFixture, KeysReachTheNamedButtonsAndAxesOfTheBindings) {
    send(key(SDL_SCANCODE_W, true));
    send(key(SDL_SCANCODE_LSHIFT, true));
    send(key(SDL_SCANCODE_E, true));
    w.step();
    EXPECT_TRUE(in().key(Key::W));
    EXPECT_EQ(in().axis("Vertical"), 1.0f);
    EXPECT_TRUE(in().button("Run"));
    EXPECT_TRUE(in().buttonDown("Interact"));
    // E is still down, so only the repeat flag tells this from a new press.
    send(key(SDL_SCANCODE_E, true, /*repeat=*/true));
    send(key(SDL_SCANCODE_W, false));
    w.step();
    EXPECT_FALSE(in().buttonDown("Interact")) << "a key's auto-repeat is not a new press";
    EXPECT_EQ(in().axis("Vertical"), 0.0f);
    send(key(SDL_SCANCODE_LEFT, true));
    w.step();
    EXPECT_EQ(in().axis("Horizontal"), -1.0f);
}

TEST_F(InputFixture, WithAFreeCursorTheMouseIsAFingerInPixelsFromTheBottomLeft) {
    send(button(SDL_BUTTON_LEFT, true, 100, 60));
    w.step();
    const eng::PointerState* p = in().pointer(SdlInput::kMousePointer);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->pressed);
    // (100, 60) becomes (200, 120) from the top, which is 600 from the bottom.
    EXPECT_EQ(p->position, Vec2(200, 720 - 120)) << "window points scaled to drawable pixels, y up";
    EXPECT_FALSE(in().key(Key::MouseLeft)) << "a finger press is not also a key press";
    send(motion(110, 50, 10, -10));
    w.step();
    // Movement is scaled and turned over too: (10, -10) in points, upwards for SDL, gives (20,
    // 20).
    EXPECT_EQ(in().pointer(0)->delta, Vec2(20, 20));
    EXPECT_EQ(in().mouseDelta(), Vec2(0, 0)) << "a free cursor does not look around";
    send(button(SDL_BUTTON_LEFT, false, 110, 50));
    w.step();
    // A pointer stays listed in the frame of its release, so its end can be seen.
    ASSERT_TRUE(in().pointer(0));
    EXPECT_TRUE(in().pointer(0)->released);
}

TEST_F(InputFixture, CapturedTheMouseLooksAndItsButtonsAreKeys) {
    send(button(SDL_BUTTON_LEFT, true, 100, 60));
    send(key(SDL_SCANCODE_F1, true));  // capture: the finger lifts
    w.step(2);
    EXPECT_TRUE(sdl.mouseCaptured());
    EXPECT_TRUE(!in().pointer(0) || !in().pointer(0)->held);
    // Ends the press made before the capture, so that the next one counts as new.
    send(button(SDL_BUTTON_LEFT, false, 0, 0));
    send(motion(0, 0, 5, 3));
    send(motion(0, 0, 5, 3));
    send(button(SDL_BUTTON_LEFT, true, 0, 0));
    w.step();
    // Movements within a frame add up: (5 + 5) * 2 = 20 and -(3 + 3) * 2 = -12.
    EXPECT_EQ(in().mouseDelta(), Vec2(20, -12)) << "pixels, right and up positive";
    EXPECT_TRUE(in().keyDown(Key::MouseLeft));
    EXPECT_NEAR(in().axis("YoPADX"), 2.0f, 1e-5f) << "the look axis of the bindings";
    send(key(SDL_SCANCODE_ESCAPE, true));
    EXPECT_FALSE(sdl.mouseCaptured()) << "Escape frees the cursor for the menu";
    // The button went down as a key, so it must come up as one. Handled as a finger, it would
    // leave MouseLeft held.
    send(button(SDL_BUTTON_LEFT, false, 0, 0));
    w.step();
    EXPECT_FALSE(in().key(Key::MouseLeft)) << "its release still lands after the cursor is freed";
    EXPECT_TRUE(in().key(Key::Escape));
    EXPECT_TRUE(in().buttonDown("Menu"));
}

TEST_F(InputFixture, FingersArePointersOfTheirOwn) {
    // 77 and 78 are SDL's ids. Pointers are numbered from 1 in order of landing, since 0 is the
    // mouse.
    send(finger(SDL_FINGERDOWN, 77, 0.25f, 0.25f));
    send(finger(SDL_FINGERDOWN, 78, 0.75f, 0.5f));
    w.step();
    ASSERT_EQ(in().pointers().size(), 2u);
    const eng::PointerState* a = in().pointer(1);
    const eng::PointerState* b = in().pointer(2);
    ASSERT_TRUE(a && b);
    // 0.25 * 1280 = 320, and 720 - 0.25 * 720 = 540.
    EXPECT_EQ(a->position, Vec2(320, 540));
    EXPECT_EQ(b->position, Vec2(960, 360));
    // One finger lifts and another lands between two frames: two touches.
    send(finger(SDL_FINGERUP, 77, 0.25f, 0.25f));
    // It becomes pointer 3 and does not reuse 1, so the release and the new press both show in one
    // frame.
    send(finger(SDL_FINGERDOWN, 79, 0.5f, 0.5f));
    w.step();
    ASSERT_TRUE(in().pointer(1));
    EXPECT_TRUE(in().pointer(1)->released);
    ASSERT_TRUE(in().pointer(3));
    EXPECT_TRUE(in().pointer(3)->pressed);
    // Touches that SDL also reports as mouse events are not counted twice.
    SDL_Event fake = button(SDL_BUTTON_LEFT, true, 10, 10);
    fake.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_FALSE(sdl.handle(fake, in()));
}

TEST_F(InputFixture, GamepadSticksPointUpAndTriggersRun) {
    send(padAxis(SDL_CONTROLLER_AXIS_LEFTY, -32767));  // SDL: pushed forward
    send(padAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767));
    send(padButton(SDL_CONTROLLER_BUTTON_A, true));
    w.step();
    // SDL's stick y grows downwards, so -32767 has to turn into +1.
    EXPECT_NEAR(in().axis("Vertical"), 1.0f, 1e-4f);
    EXPECT_NEAR(in().axis("Gamepad Run"), 1.0f, 1e-4f);
    EXPECT_TRUE(in().buttonDown("Gamepad Interact"));
    // 3000 / 32767 is about 0.09, and the axis must read exactly 0 for it, not merely something
    // small.
    send(padAxis(SDL_CONTROLLER_AXIS_LEFTY, 3000));  // inside the dead zone
    w.step();
    EXPECT_EQ(in().axis("Vertical"), 0.0f);
}

TEST_F(InputFixture, LosingFocusLetsGoOfEverything) {
    send(key(SDL_SCANCODE_W, true));
    send(button(SDL_BUTTON_LEFT, true, 10, 10));
    w.step();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // No key-up or button-up is sent, so the loss of focus itself has to release both the key and
    // the finger.
    send(e);
    w.step();
    EXPECT_FALSE(in().key(Key::W));
    EXPECT_EQ(in().axis("Vertical"), 0.0f);
    EXPECT_TRUE(!in().pointer(0) || !in().pointer(0)->held);
}

}  // namespace
