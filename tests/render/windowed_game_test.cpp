// A whole windowed run in the test process, on the offscreen surface:
// Sandbox loads, the camera flies and looks from SDL events pushed into
// SDL's queue as a player's mouse and keys would, and the overlay draws.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <sstream>

#include "app/gl_renderer.h"
#include "app/windowed_game.h"
#include "engine/render/components.h"
#include "engine/render/fly_camera.h"
#include "engine/scene/world.h"

namespace {

using corvalt::app::WindowedGame;

// Each test gets its own game, one frame old. Pushed events wait in SDL's queue until the next
// game->frame(), so a test sees their effect only after running a frame.
struct WindowedSandbox : ::testing::Test {
    // Declared before game, which is handed this stream: members are destroyed in reverse order,
    // so the stream outlives the game.
    std::ostringstream out;
    std::unique_ptr<WindowedGame> game;
    eng::Camera* camera = nullptr;
    void SetUp() override {
        // Set before start() so that SDL finds it when video starts; the 1 replaces any driver
        // already named in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        corvalt::app::RunOptions o;
        o.scene = "Sandbox";
        o.width = 320;
        o.height = 180;
        game = std::make_unique<WindowedGame>(o, out);
        // The skip returns from SetUp and the test body does not run, so no test meets the null
        // camera.
        if (game->start(/*allowOffscreen=*/true, /*vsync=*/false) == 3) GTEST_SKIP() << "no GL here: " << out.str();
        game->frame(1.0f / 60.0f);
        camera = eng::Camera::main(game->world());
        ASSERT_TRUE(camera);
    }
    // SDL_PushEvent copies the event into the queue, so the address of this local is enough.
    void push(SDL_Event e) { SDL_PushEvent(&e); }
    void mouseButton(bool down, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    void mouseMove(int x, int y, int dx, int dy) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        push(e);
    }
    void key(SDL_Scancode sc, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = sc;
        push(e);
    }
};

TEST_F(WindowedSandbox, WithoutAPlayerTheMainCameraFlies) {
    EXPECT_TRUE(camera->getComponent<eng::FlyCamera>());
    EXPECT_NE(out.str().find("no player in Sandbox; the camera flies"), std::string::npos) << out.str();
}

TEST_F(WindowedSandbox, DraggingTheMouseTurnsTheViewAndWMovesForward) {
    const float yaw0 = camera->transform().eulerAngles().y;
    mouseButton(true, 100, 90);
    game->frame(1.0f / 60.0f);
    // Ten moves of 10 px carry the pointer from x = 100 to 200, where the button is then released.
    for (int i = 1; i <= 10; ++i) {
        mouseMove(100 + 10 * i, 90, 10, 0);
        game->frame(1.0f / 60.0f);
    }
    mouseButton(false, 200, 90);
    game->frame(1.0f / 60.0f);
    // Plain subtraction would break where yaw wraps: from 355 to 10 degrees it gives -345 instead
    // of 15.
    const float turned = eng::deltaAngle(yaw0, camera->transform().eulerAngles().y);
    EXPECT_GT(turned, 5.0f) << "dragging to the right looks to the right";

    const eng::Vec3 before = camera->transform().position();
    key(SDL_SCANCODE_W, true);
    for (int i = 0; i < 30; ++i) game->frame(1.0f / 60.0f);
    key(SDL_SCANCODE_W, false);
    game->frame(1.0f / 60.0f);
    const eng::Vec3 moved = camera->transform().position() - before;
    // The dot product counts only travel along the view direction, so sideways drift cannot pass.
    EXPECT_GT(glm::dot(moved, camera->transform().forward()), 1.0f) << "half a second of W flies about 2 m ahead";
}

TEST_F(WindowedSandbox, CapturedTheMouseLooksWithoutAButton) {
    // Press and release are both queued before one frame, so the look below works with no key
    // held.
    key(SDL_SCANCODE_F1, true);
    key(SDL_SCANCODE_F1, false);
    game->frame(1.0f / 60.0f);
    const float pitch0 = eng::deltaAngle(0.0f, camera->transform().eulerAngles().x);
    mouseMove(0, 0, 0, 40);  // the mouse moves down the screen: look down
    game->frame(1.0f / 60.0f);
    EXPECT_GT(eng::deltaAngle(0.0f, camera->transform().eulerAngles().x), pitch0 + 3.0f);
}

TEST_F(WindowedSandbox, TheOverlayWritesInTheTopLeftCorner) {
    const auto corner = [&] {
        const auto px = game->renderer().readPixels();
        int bright = 0;
        // Four bytes per pixel, rows 320 wide to match o.width; the + 1 picks green. Pixel (2, 2)
        // is byte (2 * 320 + 2) * 4 + 1 = 2569.
        for (int y = 2; y < 40; ++y)
            for (int x = 2; x < 120; ++x) bright += px[(static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)) * 4 + 1] > 150;
        return bright;
    };
    game->frame(1.0f / 60.0f);
    // Zero before F3 shows that the scene itself has no bright pixel here, so those counted later
    // come from the overlay.
    EXPECT_EQ(corner(), 0);
    key(SDL_SCANCODE_F3, true);
    game->frame(1.0f / 60.0f);
    EXPECT_TRUE(game->overlayShown());
    EXPECT_GT(corner(), 30) << "frame time and scene name";
}

}  // namespace
