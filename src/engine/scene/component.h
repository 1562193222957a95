#pragma once
// Component: the unit of game behaviour attached to a GameObject.
//
// Lifecycle (all hooks optional):
//   awake      once, at creation, or at the first activation of an object
//              created inactive; synchronous, so a template instantiated in
//              another's awake is live when instantiate returns
//   onEnable / onDisable   each time it becomes active-and-enabled / stops being so
//   start      once, before its first update, in the frame's start phase
//   update / lateUpdate / physicsStep   the frame phases (see World::step)
//   onTriggerEnter/Stay/Exit, onCollisionEnter, onControllerHit   physics events
//   onDestroy  when destroyed (after onDisable)
//
// Components take part only in the phases they override: the World sees at
// compile time which of update, lateUpdate and physicsStep a type overrides,
// so an idle component costs nothing per frame.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/ref.h"
#include "engine/scene/scheduler.h"
#include "engine/scene/sequence.h"

namespace eng {

class GameObject;
class Transform;
class World;
class Log;
class Collider;
struct Collision;
struct ControllerHit;

enum Phase : std::uint8_t {
    kPhaseUpdate = 1,
    kPhaseLateUpdate = 2,
    kPhasePhysicsStep = 4,
    kHearsVisibility = 8,  // overrides onBecameVisible or onBecameInvisible
};

class Component : public Trackable {
public:
    Component() = default;
    ~Component() override = default;

    // ---- hooks -------------------------------------------------------------
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void physicsStep() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    virtual void onControllerHit(const ControllerHit& /*hit*/) {}
    virtual void onAnimatorIK(int /*layer*/) {}
    virtual void onBecameVisible() {}
    virtual void onBecameInvisible() {}
    virtual void onDestroy() {}

    // ---- identity and state -------------------------------------------------
    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    Log& log() const;
    std::uint32_t instanceId() const { return id_; }
    // The registered type name ("EnemyAI"), or the C++ name if unregistered.
    std::string typeName() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }
    bool destroyed() const { return destroyed_; }
    // Destroyed, or its destroy asked for (without delay) and waiting for
    // the end of the frame.
    bool markedForDestroy() const { return destroyed_ || destroyAsked_; }
    // Whether its type overrides onBecameVisible or onBecameInvisible.
    bool hearsVisibility() const { return (phases_ & kHearsVisibility) != 0; }

    template <class T>
    T* getComponent() const;

    // ---- timed sequences ------------------------------------------------------
    // They stop when this component is destroyed or its object deactivated;
    // disabling the component alone does not stop them.
    SequenceHandle startSequence(std::string name, Sequence sequence);
    SequenceHandle startSequence(Sequence sequence) { return startSequence({}, std::move(sequence)); }
    void stopSequence(std::string_view name);
    void stopSequence(SequenceHandle handle);
    void stopAllSequences();
    bool isSequenceRunning(std::string_view name) const;
    bool isSequenceRunning(SequenceHandle handle) const;

    // ---- repeating and delayed calls (scaled time) ----------------------------
    // Starting the same method twice runs it twice: callers guard against it.
    template <class T>
    void invoke(void (T::*method)(), double delay);
    template <class T>
    void invokeRepeating(void (T::*method)(), double firstDelay, double interval);
    template <class T>
    void cancelInvoke(void (T::*method)());
    template <class T>
    bool isInvoking(void (T::*method)()) const;
    void cancelInvokes();
    bool isInvoking() const;

private:
    friend class World;
    friend class GameObject;
    friend class Scheduler;
    Scheduler& scheduler() const;

    GameObject* object_ = nullptr;
    std::uint32_t id_ = 0;
    std::uint8_t phases_ = 0;
    int executionOrder_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledCalled_ = false;  // onEnable ran without a matching onDisable
    bool destroyed_ = false;
    bool destroyAsked_ = false;
    int sequenceCount_ = 0;
    int invokeCount_ = 0;
};

// Compile-time detection of the phases a type overrides.
template <class T>
constexpr std::uint8_t phasesOf() {
    std::uint8_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) m |= kPhaseUpdate;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) m |= kPhaseLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::physicsStep), void (Component::*)()>) m |= kPhasePhysicsStep;
    if constexpr (!std::is_same_v<decltype(&T::onBecameVisible), void (Component::*)()> ||
                  !std::is_same_v<decltype(&T::onBecameInvisible), void (Component::*)()>)
        m |= kHearsVisibility;
    return m;
}

// A type may declare `static constexpr int kExecutionOrder = N;` to run
// before (negative) or after (positive) others within each phase.
template <class T>
constexpr int executionOrderOf() {
    if constexpr (requires { T::kExecutionOrder; })
        return T::kExecutionOrder;
    else
        return 0;
}

template <class T>
void Component::invoke(void (T::*method)(), double delay) {
    T* self = static_cast<T*>(this);
    scheduler().schedule(*this, makeInvokeKey(method), [self, method] { (self->*method)(); }, delay, -1.0);
}

template <class T>
void Component::invokeRepeating(void (T::*method)(), double firstDelay, double interval) {
    T* self = static_cast<T*>(this);
    scheduler().schedule(*this, makeInvokeKey(method), [self, method] { (self->*method)(); }, firstDelay,
                         interval);
}

template <class T>
void Component::cancelInvoke(void (T::*method)()) {
    scheduler().cancel(*this, makeInvokeKey(method));
}

template <class T>
bool Component::isInvoking(void (T::*method)()) const {
    return scheduler().isInvoking(*this, makeInvokeKey(method));
}

}  // namespace eng
