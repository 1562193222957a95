#pragma once
// WindowedGame: a run of the game in a window (or on an offscreen surface):
// the same World as a headless run, with the GL renderer as its draw
// back end, SDL events as its input and, where a device opens, SDL sound
// (SdlAudio, with the listener at the main camera).
//
// Frames: with --frames N each frame is a fixed 1/60 s and the run ends
// after N (then --screenshot writes the last one); otherwise frames follow
// the clock at up to 60 per second until the window closes (or --seconds
// of real time have passed).
//
// Keys of the front end itself: F1 captures the mouse for looking (or frees
// it), F3 shows the debug overlay (frame time, scene, each navigation
// agent's path and state), F4 adds the navigation mesh to it. While the
// on-screen keyboard is open, typing goes to it: Enter is done, Escape
// cancels, Backspace deletes.

#include <SDL.h>

#include <chrono>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/runner.h"

namespace eng {
class World;
class Log;
}  // namespace eng

namespace corvalt::app {

class GlRenderer;
class GameWindow;

class WindowedGame {
public:
    WindowedGame(RunOptions options, std::ostream& out);
    ~WindowedGame();
    WindowedGame(const WindowedGame&) = delete;
    WindowedGame& operator=(const WindowedGame&) = delete;

    // Opens the window, builds the world and asks for the scene. 0, or the
    // exit status with its reason written out: 2 for a bad scene or
    // script, 3 when no window or GL context can start.
    int start(bool allowOffscreen, bool vsync);
    // One frame of `dt` seconds: events, the World's step (which draws),
    // the swap. False once the window has been closed.
    bool frame(float dt);
    // The whole run, from start to the last frame and the screenshot.
    int run();

    eng::World& world();
    GlRenderer& renderer();
    bool loadFailed() const;
    bool overlayShown() const { return overlay_; }
    void setOverlay(bool shown) { overlay_ = shown; }

private:
    struct Parts;
    void paintOverlay(eng::World& world, class Painter2D& p);
    void paintKeyboard(eng::World& world, class Painter2D& p);
    // F5: the boss machines read again; the outcome shown for a few seconds.
    void reloadBosses();
    void paintReloadNote(class Painter2D& p);
    // Typing into the on-screen keyboard while it is open; true when it took the event.
    bool keyboardEvent(const SDL_Event& e);
    void addFlyCameraIfNobodyLooks(const std::string& scene);

    RunOptions options_;
    std::ostream& out_;
    std::unique_ptr<Parts> parts_;
    bool overlay_ = false;
    bool navMesh_ = false;
    bool textInput_ = false;
    bool screenKeptAwake_ = false;  // the screen saver is off because the game asked
    bool closed_ = false;
    double frameMs_ = 0;  // smoothed, for the overlay
    std::string reloadNote_;
    double reloadNoteUntil_ = 0;  // unscaled seconds of the world
};

}  // namespace corvalt::app
