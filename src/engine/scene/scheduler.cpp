/*
 * Drives coroutines and timed callbacks from the frame phases. start wraps a coroutine in a task
 * and runs it to its first wait; the awaiter stores that wait in the task, and a later pass
 * resumes the task's leaf once it is over. Awaiting a nested sequence moves the leaf down, its end
 * moves it back up. Ended tasks and cancelled calls are only marked, and compact removes them when
 * no pass or body is running.
 */
#include "engine/scene/scheduler.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"

namespace eng {

// ---- Sequence ---------------------------------------------------------------

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) handle_.destroy();
}

void Sequence::promise_type::unhandled_exception() {
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    if (task) {
        // Makes FinalAwaiter skip the parent, so an exception in a nested sequence ends the whole
        // task.
        task->finished = true;
        task->scheduler->log().error("Sequence " + task->name + " stopped by an exception: " + what);
    }
}

std::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    // A nested sequence that ended normally hands control straight to its parent, which becomes
    // the leaf again. Otherwise control goes back to Scheduler::resume, which destroys the
    // finished task.
    if (p.continuation && p.task && !p.task->finished) {
        p.task->leaf = p.continuation;
        return p.continuation;
    }
    if (p.task) p.task->finished = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Sequence::NestedAwaiter::await_suspend(Handle parent) noexcept {
    promise_type& cp = child.promise();
    cp.task = parent.promise().task;
    cp.continuation = parent;
    // The next resume must enter the innermost sequence, not the parent that waits for it.
    if (cp.task) cp.task->leaf = child;
    return child;
}

void WaitAwaiter::await_suspend(Sequence::Handle h) {
    SequenceTask* task = h.promise().task;
    if (!task) return;
    const Time& t = task->scheduler->time();
    task->wait = std::move(request);
    task->waitStart = task->wait.kind == WaitKind::Realtime ? t.unscaledTime : t.time;
    task->waitFrame = t.currentFrame();
}

// ---- Scheduler ----------------------------------------------------------------

Scheduler::~Scheduler() {
    for (auto& t : tasks_)
        if (t->root) t->root.destroy();
}

SequenceHandle Scheduler::start(Component& owner, std::string name, Sequence sequence) {
    // From here the scheduler owns the frame, so the refusal below has to destroy it.
    Sequence::Handle h = sequence.release();
    if (!h) return {};
    if (!owner.gameObject().activeInHierarchy()) {
        log_.warning("Sequence " + name + " couldn't be started because the object '" + owner.gameObject().name() +
                     "' is inactive");
        h.destroy();
        return {};
    }
    auto task = std::make_unique<SequenceTask>();
    task->scheduler = this;
    task->owner = &owner;
    task->name = std::move(name);
    // Starts at 1 and isn't reused: 0 is the empty handle, and an old handle matches no later
    // task.
    task->id = nextId_++;
    task->root = h;
    task->leaf = h;
    // The awaiters find the task through the promise, so it has to be set before the first resume.
    h.promise().task = task.get();
    ++owner.sequenceCount_;
    SequenceTask& ref = *task;
    tasks_.push_back(std::move(task));
    resume(ref);  // runs up to its first wait
    return SequenceHandle{ref.id};
}

void Scheduler::resume(SequenceTask& task) {
    // Cleared first, as the body may store its next wait during the resume below.
    task.wait = {};
    task.running = true;
    // Keeps compact from freeing the task while its body runs.
    ++iterating_;
    task.leaf.resume();
    --iterating_;
    task.running = false;
    if (task.finished || task.stopped) destroyTask(task);
}

void Scheduler::destroyTask(SequenceTask& task) {
    if (task.running) {
        // Stopped from inside its own body: the frame is live on the stack;
        // it goes when the body next suspends.
        task.stopped = true;
        return;
    }
    // A null root marks an ended task, so a second call does nothing and the owner's count drops
    // once.
    if (task.root) {
        --task.owner->sequenceCount_;
        // Emptied before the destroy, so a destructor in the frame that stops this sequence again
        // finds nothing to do.
        Sequence::Handle root = std::exchange(task.root, {});
        task.stopped = true;
        root.destroy();
    }
}

void Scheduler::stop(SequenceHandle handle) {
    for (auto& t : tasks_)
        if (t->id == handle.id && t->root) destroyTask(*t);
}

void Scheduler::stop(const Component& owner, std::string_view name) {
    if (owner.sequenceCount_ == 0) return;
    for (auto& t : tasks_)
        if (t->owner == &owner && t->root && t->name == name) destroyTask(*t);
}

void Scheduler::stopAll(const Component& owner) {
    if (owner.sequenceCount_ == 0) return;
    for (auto& t : tasks_)
        if (t->owner == &owner && t->root) destroyTask(*t);
}

// A sequence stopped from its own body counts as not running, though its frame lives until it
// suspends.
bool Scheduler::isRunning(SequenceHandle handle) const {
    return std::any_of(tasks_.begin(), tasks_.end(),
                       [&](const auto& t) { return t->id == handle.id && t->root && !t->stopped; });
}

bool Scheduler::isRunning(const Component& owner, std::string_view name) const {
    if (owner.sequenceCount_ == 0) return false;
    return std::any_of(tasks_.begin(), tasks_.end(), [&](const auto& t) {
        return t->owner == &owner && t->root && !t->stopped && t->name == name;
    });
}

std::size_t Scheduler::sequenceCount() const {
    return static_cast<std::size_t>(
        std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return t->root && !t->stopped; }));
}

bool Scheduler::due(const SequenceTask& task) const {
    // A wait never ends in the same frame it began: wait(0) and nextFrame()
    // both mean "not before the next frame".
    if (task.waitFrame == time_.frameCount) return false;
    switch (task.wait.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame: return true;
        // The margin absorbs rounding: a wait of 0.5 begun at 2.0 also ends when the clock reads
        // 2.4999999999.
        case WaitKind::Scaled: return time_.time - task.waitStart >= task.wait.seconds - 1e-9;
        case WaitKind::Realtime: return time_.unscaledTime - task.waitStart >= task.wait.seconds - 1e-9;
        // An empty condition counts as met; calling it would throw.
        case WaitKind::Until: return !task.wait.predicate || task.wait.predicate();
        case WaitKind::EndOfFrame: return false;
    }
    return false;
}

void Scheduler::runDueSequences() {
    // Index loop: sequences started while we run are appended and, having
    // just begun their first wait, are not due this frame.
    ++iterating_;
    const std::size_t count = tasks_.size();
    for (std::size_t i = 0; i < count && i < tasks_.size(); ++i) {
        SequenceTask& t = *tasks_[i];
        if (!t.root || t.stopped || t.running) continue;
        if (t.wait.kind == WaitKind::EndOfFrame) continue;
        if (due(t)) resume(t);
    }
    --iterating_;
    compact();
}

void Scheduler::runEndOfFrame() {
    ++iterating_;
    const std::size_t count = tasks_.size();
    for (std::size_t i = 0; i < count && i < tasks_.size(); ++i) {
        SequenceTask& t = *tasks_[i];
        if (!t.root || t.stopped || t.running) continue;
        // due() isn't asked, since an end-of-frame wait may end in the frame it began. Each entry
        // gets one turn, so a body that awaits endOfFrame() again here resumes in a later pass.
        if (t.wait.kind == WaitKind::EndOfFrame) resume(t);
    }
    --iterating_;
    compact();
}

void Scheduler::schedule(Component& owner, InvokeKey key, std::function<void()> call, double delay,
                         double interval) {
    // With a delay of 2 and an interval of 0.5, scheduled at time 10, it is due at 12, 12.5, 13
    // and so on.
    calls_.push_back(Call{&owner, key, std::move(call), time_.time + delay, interval, time_.currentFrame()});
    ++owner.invokeCount_;
}

void Scheduler::cancel(const Component& owner) {
    if (owner.invokeCount_ == 0) return;
    for (Call& c : calls_)
        if (c.owner == &owner && !c.cancelled) {
            // Only marked, since the call may be running right now from runDueCalls.
            c.cancelled = true;
            --c.owner->invokeCount_;
        }
}

void Scheduler::cancel(const Component& owner, const InvokeKey& key) {
    if (owner.invokeCount_ == 0) return;
    for (Call& c : calls_)
        if (c.owner == &owner && !c.cancelled && c.key == key) {
            c.cancelled = true;
            --c.owner->invokeCount_;
        }
}

bool Scheduler::isInvoking(const Component& owner) const { return owner.invokeCount_ > 0; }

bool Scheduler::isInvoking(const Component& owner, const InvokeKey& key) const {
    if (owner.invokeCount_ == 0) return false;
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return c.owner == &owner && !c.cancelled && c.key == key; });
}

void Scheduler::runDueCalls() {
    ++iterating_;
    const std::size_t count = calls_.size();
    for (std::size_t i = 0; i < count && i < calls_.size(); ++i) {
        // The deque keeps element addresses while calls are appended.
        Call& c = calls_[i];
        if (c.cancelled || c.frame == time_.frameCount) continue;
        // Catches up on missed intervals: with next at 1.0, an interval of 0.5 and the time at
        // 2.1, it fires three times and leaves next at 2.5.
        while (!c.cancelled && time_.time >= c.next - 1e-9) {
            const bool once = c.interval < 0;
            const bool live = c.owner->gameObject().activeInHierarchy();
            if (once) {
                // Marked before the call, so a cancel from inside it can't lower the count twice.
                // A one-shot call of an inactive object is used up without firing.
                c.cancelled = true;
                --c.owner->invokeCount_;
            } else {
                c.next += c.interval > 0 ? c.interval : 0;
            }
            // Calls of an inactive object are skipped, not queued up. A call
            // that cancels itself only marks its entry, which stays where it
            // is until the next compact (never while iterating), so it is
            // called in place.
            if (live) c.call();
            // An interval of 0 doesn't move next, so without this the loop wouldn't end; such a
            // call fires once per pass.
            if (once || c.interval <= 0) break;
        }
    }
    --iterating_;
    compact();
}

void Scheduler::compact() {
    if (iterating_ > 0) return;
    while (!tasks_.empty() && !tasks_.front()->root) tasks_.pop_front();
    // Ended tasks behind a live one stay listed until the list passes 64; erasing keeps the start
    // order.
    if (tasks_.size() > 64) {
        std::erase_if(tasks_, [](const auto& t) { return !t->root; });
    }
    while (!calls_.empty() && calls_.front().cancelled) calls_.pop_front();
    if (calls_.size() > 64) {
        std::size_t dead = static_cast<std::size_t>(
            std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return c.cancelled; }));
        // Sweeps only when more than half are dead: of 100 calls, 50 cancelled ones stay and 51
        // go.
        if (dead * 2 > calls_.size()) std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
    }
}

}  // namespace eng
