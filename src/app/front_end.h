#pragma once
// The window front end: SDL2 window, OpenGL drawing, real input and sound.

#include <iosfwd>

namespace corvalt::app {

struct RunOptions;

// Whether a window can be opened here (a display and a GL context).
bool windowAvailable();
// Plays the scene in a window until it is closed; the exit status.
int runWindowed(const RunOptions& options, std::ostream& out);

}  // namespace corvalt::app
