/*
 * Keeps one process-wide handler in an atomic pointer, so one thread may report a broken invariant
 * while another swaps the handler.
 */
#include "engine/core/invariant.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace eng {

namespace {

void defaultHandler(const char* what, const char* file, int line) {
    std::fprintf(stderr, "invariant broken: %s (%s:%d)\n", what, file, line);
#ifndef NDEBUG
    std::abort();
#endif
}

std::atomic<InvariantHandler> handler{&defaultHandler};

}  // namespace

// Null restores the default, so the stored pointer can be called unchecked.
InvariantHandler setInvariantHandler(InvariantHandler h) { return handler.exchange(h ? h : &defaultHandler); }

void invariantBroken(const char* what, const char* file, int line) { handler.load()(what, file, line); }

}  // namespace eng
