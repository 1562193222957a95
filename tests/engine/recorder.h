#pragma once
// Test components that write what happens to them into a shared journal.

#include <string>
#include <vector>

#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"

namespace corvalt::test {

// A list of what happened; a Recorder pointed at it lets go when it dies.
struct Journal : std::vector<std::string> {
    using std::vector<std::string>::vector;
    ~Journal();
};

// Records every lifecycle hook and phase as "<object name>.<hook>" into
// the journal a test points `Recorder::into` at before creating them.
class Recorder : public eng::Component {
public:
    static inline Journal* into = nullptr;
    Journal* journal = into;
    void note(const std::string& what) {
        if (journal) journal->push_back(gameObject().name() + "." + what);
    }
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("late"); }
    void physicsStep() override { note("physics"); }
    void onDestroy() override { note("destroy"); }
};

inline Journal::~Journal() {
    if (Recorder::into == this) Recorder::into = nullptr;
}

// Takes no phase at all: must cost nothing per frame.
class Idle : public eng::Component {};

// Counts its updates.
class Counter : public eng::Component {
public:
    int updates = 0;
    int lates = 0;
    int steps = 0;
    void update() override { ++updates; }
    void lateUpdate() override { ++lates; }
    void physicsStep() override { ++steps; }
};

}  // namespace corvalt::test
