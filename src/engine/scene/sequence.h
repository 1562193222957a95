#pragma once
// Timed sequences: C++20 coroutines owned by a component.
//
//   Sequence Door::Swing() {
//       co_await wait(0.5f);          // scaled seconds
//       co_await nextFrame();
//       co_await until([this] { return open; });
//       co_await Other();             // runs a nested sequence to its end
//   }
//   startSequence("Swing", Swing());  // runs at once up to its first wait
//
// A sequence is a member coroutine (it captures `this`); never make a
// capturing lambda a coroutine, its captures die before the body resumes.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace eng {

class Scheduler;
struct SequenceTask;

class Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        SequenceTask* task = nullptr;
        std::coroutine_handle<> continuation;  // the parent, when awaited as a nested sequence
        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    // Awaiting a sequence from inside another runs it to completion first.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };

    Sequence() = default;
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    NestedAwaiter operator co_await() && noexcept { return NestedAwaiter{handle_}; }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    friend class Scheduler;
    explicit Sequence(Handle h) : handle_(h) {}
    Handle release() { return std::exchange(handle_, {}); }
    Handle handle_;
};

enum class WaitKind { None, Scaled, Realtime, NextFrame, EndOfFrame, Until };

// What a suspended sequence waits for. Every awaitable fills one of these.
struct WaitRequest {
    WaitKind kind = WaitKind::None;
    double seconds = 0;
    std::function<bool()> predicate;
};

struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};

// Scaled seconds: stands still while the game is paused.
inline WaitAwaiter wait(double seconds) { return {{WaitKind::Scaled, seconds, {}}}; }
// Unscaled seconds: runs on while paused (menus, page-button repeat).
inline WaitAwaiter waitRealtime(double seconds) { return {{WaitKind::Realtime, seconds, {}}}; }
// Resumes in the next frame, after the per-frame updates.
inline WaitAwaiter nextFrame() { return {{WaitKind::NextFrame, 0, {}}}; }
// Resumes at the end of this frame, after the late step.
inline WaitAwaiter endOfFrame() { return {{WaitKind::EndOfFrame, 0, {}}}; }
// Resumes in the first later frame in which the condition holds.
inline WaitAwaiter until(std::function<bool()> condition) {
    return {{WaitKind::Until, 0, std::move(condition)}};
}

struct SequenceHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(SequenceHandle, SequenceHandle) = default;
};

}  // namespace eng
