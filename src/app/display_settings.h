#pragma once
// DisplaySettings: the World's application settings (AppSettings) as the
// window honours them. Each frame, before the World's step, apply() hands
// what changed since the last frame to the window (full screen, vertical
// sync) and to the renderer (quality, shadows, multisampling), with one
// line in the log for each change. A run of fixed frames (screenshots,
// benchmarks) keeps its window and swap as the command line made them:
// the picture must not depend on the player's settings' full screen.

#include <optional>

#include "engine/scene/world.h"

namespace eng {
class Log;
}

namespace corvalt::app {

class GameWindow;
class GraphicsSwitches;

class DisplaySettings {
public:
    DisplaySettings(GameWindow& window, GraphicsSwitches& renderer, eng::Log& log, bool windowFollows)
        : window_(window), renderer_(renderer), log_(log), windowFollows_(windowFollows) {}

    void apply(const eng::AppSettings& wanted);

private:
    GameWindow& window_;
    GraphicsSwitches& renderer_;
    eng::Log& log_;
    bool windowFollows_;
    std::optional<eng::AppSettings> applied_;
};

}  // namespace corvalt::app
