/*
 * Forwards the two entry points to displayAvailable() and to a WindowedGame that lives for one
 * run.
 */
#include "app/front_end.h"

#include <ostream>

#include "app/window.h"
#include "app/windowed_game.h"

namespace corvalt::app {

bool windowAvailable() { return displayAvailable(); }

int runWindowed(const RunOptions& options, std::ostream& out) {
    WindowedGame game(options, out);
    return game.run();
}

}  // namespace corvalt::app
