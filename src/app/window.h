#pragma once
// GameWindow: an SDL2 window with an OpenGL 3.3 core context. With
// `allowOffscreen` (screenshots, benchmarks) it falls back to SDL's
// offscreen driver (EGL, no X server) when no display can be opened.

#include <SDL.h>

#include <string>

namespace corvalt::app {

struct WindowOptions {
    std::string title = "corvalt";
    int width = 1280;
    int height = 720;
    bool visible = true;
    bool resizable = true;
    bool vsync = true;
    bool allowOffscreen = false;
};

class GameWindow {
public:
    GameWindow() = default;
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // False, with the reason, when SDL's video or a GL 3.3 context cannot start.
    bool open(const WindowOptions& options, std::string* error);
    bool isOpen() const { return window_ != nullptr; }
    SDL_Window* sdl() const { return window_; }
    // The SDL video driver in use ("x11", "wayland", "offscreen", ...).
    std::string driver() const;
    void windowSize(int& w, int& h) const;
    void drawableSize(int& w, int& h) const;
    void swap();
    // The desktop's full screen, or back to the window; false when refused.
    bool setFullScreen(bool on);
    // Display refreshes a swap waits for (0 none); a count the driver
    // refuses falls back to 1. False when even that is refused.
    bool setSwapInterval(int count);

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool videoStarted_ = false;
};

// Whether an interactive window can be opened here: SDL's video starts
// with a real display (not the offscreen or dummy driver, unless the user
// asked for one through SDL_VIDEODRIVER).
bool displayAvailable();

}  // namespace corvalt::app
