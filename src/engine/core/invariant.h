#pragma once
// Our own invariants: a broken one is a programmer's error (an empty handle
// dereferenced, a single instance used after its end), never bad data and
// never what the design tolerates. A missing scene reference or component
// that the game handles by doing nothing stays a log line at most and must
// not come here.
//
//   CORVALT_INVARIANT(cell_ != nullptr, "dereferenced an empty handle");
//
// What happens is the handler's: the default writes the line to stderr and,
// in debug builds, aborts; the tests install one that fails the test.

namespace eng {

using InvariantHandler = void (*)(const char* what, const char* file, int line);

// Returns the handler it replaces.
InvariantHandler setInvariantHandler(InvariantHandler handler);
void invariantBroken(const char* what, const char* file, int line);

}  // namespace eng

#define CORVALT_INVARIANT(condition, what)                                    \
    do {                                                                      \
        if (!(condition)) ::eng::invariantBroken((what), __FILE__, __LINE__); \
    } while (false)
