/*
 * Starts SDL's video, opens a window with an OpenGL 3.3 core context, and can tell beforehand
 * whether a real display is there. open() records each stage in a member as soon as it succeeds,
 * so the destructor undoes just the stages that were reached. Hints and GL attributes are set
 * ahead of the SDL call that reads them, and that order has to stay.
 */
#include "app/window.h"

#include <cstdlib>
#include <cstring>

namespace corvalt::app {

namespace {
bool realDriver(const char* driver) {
    if (!driver) return false;
    return std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}
bool driverRequested() {
    const char* env = std::getenv("SDL_VIDEODRIVER");
    return env && *env;
}
bool set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}
// Neither an X nor a Wayland display is named: probing them only prints
// complaints (libwayland's about XDG_RUNTIME_DIR).
bool noDisplayNamed() { return !set("DISPLAY") && !set("WAYLAND_DISPLAY"); }
}  // namespace

bool displayAvailable() {
    // Skips SDL altogether when nothing names a display or a driver.
    if (!driverRequested() && noDisplayNamed()) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    // A driver the user named passes unless it is dummy, so SDL_VIDEODRIVER=offscreen counts as
    // available; offscreen picked by SDL itself does not.
    const bool ok = driverRequested() ? driver && std::strcmp(driver, "dummy") != 0 : realDriver(driver);
    // Pairs with the init above; SDL counts them, so video already running elsewhere stays up.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

GameWindow::~GameWindow() {
    // The context needs its window and the window needs video, so they go in reverse order of
    // creation.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

bool GameWindow::open(const WindowOptions& o, std::string* error) {
    const auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + SDL_GetError();
        return false;
    };
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Touch screens send fingers; the game wants them as fingers only.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (o.allowOffscreen && !driverRequested() && noDisplayNamed()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (!o.allowOffscreen) return fail("no video");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no video, not even offscreen");
    }
    // Set before the driver check, so that its early return still leaves the destructor to shut
    // video down.
    videoStarted_ = true;
    if (!o.allowOffscreen && !driverRequested() && !realDriver(SDL_GetCurrentVideoDriver())) {
        if (error) *error = std::string("no display (SDL picked the '") + SDL_GetCurrentVideoDriver() + "' driver)";
        return false;
    }
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // no gamepad support is no reason to stop

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= o.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                               flags);
    if (!window_) return fail("cannot open a window");
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return fail("no OpenGL 3.3 core context");
    SDL_GL_MakeCurrent(window_, context_);
    // Acts on the current context, so it follows MakeCurrent; a refusal is ignored and the window
    // still opens.
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    return true;
}

std::string GameWindow::driver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

void GameWindow::windowSize(int& w, int& h) const { SDL_GetWindowSize(window_, &w, &h); }
void GameWindow::drawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }
void GameWindow::swap() { SDL_GL_SwapWindow(window_); }

bool GameWindow::setFullScreen(bool on) {
    return SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

// A refused 2 is tried again as 1; a refused 1 or 0 fails at once.
bool GameWindow::setSwapInterval(int count) {
    if (SDL_GL_SetSwapInterval(count) == 0) return true;
    return count > 1 && SDL_GL_SetSwapInterval(1) == 0;
}

}  // namespace corvalt::app
