#pragma once
// Runs the timed sequences and the repeating and delayed calls of a World.
// Sequences resume in the order they were started; calls fire in the order
// they were scheduled. Both stop with their owner (see Component).

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/sequence.h"

namespace eng {

class Component;
class Log;
struct Time;

struct SequenceTask {
    Scheduler* scheduler = nullptr;
    Component* owner = nullptr;
    std::string name;
    std::uint64_t id = 0;
    Sequence::Handle root;
    std::coroutine_handle<> leaf;  // the innermost running nested sequence
    WaitRequest wait;
    double waitStart = 0;
    std::uint32_t waitFrame = 0;
    bool running = false;
    bool finished = false;
    bool stopped = false;
};

// Identifies a repeating call so it can be cancelled by method.
using InvokeKey = std::array<unsigned char, 16>;

template <class F>
InvokeKey makeInvokeKey(F fn) {
    static_assert(sizeof(F) <= sizeof(InvokeKey));
    InvokeKey key{};
    std::memcpy(key.data(), &fn, sizeof(F));
    return key;
}

class Scheduler {
public:
    Scheduler(const Time& time, Log& log) : time_(time), log_(log) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    SequenceHandle start(Component& owner, std::string name, Sequence sequence);
    void stop(SequenceHandle handle);
    void stop(const Component& owner, std::string_view name);
    void stopAll(const Component& owner);
    bool isRunning(SequenceHandle handle) const;
    bool isRunning(const Component& owner, std::string_view name) const;

    // Repeating when interval > 0, once when interval < 0.
    void schedule(Component& owner, InvokeKey key, std::function<void()> call, double delay, double interval);
    void cancel(const Component& owner);
    void cancel(const Component& owner, const InvokeKey& key);
    bool isInvoking(const Component& owner) const;
    bool isInvoking(const Component& owner, const InvokeKey& key) const;

    // Frame phases.
    void runDueCalls();
    void runDueSequences();
    void runEndOfFrame();

    std::size_t sequenceCount() const;
    const Time& time() const { return time_; }
    Log& log() const { return log_; }

private:
    friend struct WaitAwaiter;
    friend class Sequence;
    struct Call {
        Component* owner;
        InvokeKey key;
        std::function<void()> call;
        double next;
        double interval;
        std::uint32_t frame;
        bool cancelled = false;
    };

    void resume(SequenceTask& task);
    void destroyTask(SequenceTask& task);
    bool due(const SequenceTask& task) const;
    void compact();

    const Time& time_;
    Log& log_;
    std::uint64_t nextId_ = 1;
    std::deque<std::unique_ptr<SequenceTask>> tasks_;
    std::deque<Call> calls_;
    int iterating_ = 0;
};

}  // namespace eng
