#pragma once
// The game design's single instances (the director, the level switcher, the
// interaction manager, ...): the first of a class becomes `Instance`; a
// second logs its class's line and destroys its own object at creation.
//
//   class GameGestor : public eng::Component, public eng::SingleInstance<GameGestor> {
//       void awake() override {
//           if (!claimInstance("GameGestor:: there is already a director")) return;
//           ...
//       }
//   };
//
// The rest of a duplicate's awake must be harmless: the destroy is deferred
// to the end of the frame, as every destroy is.
//
// `Instance` reads empty from the moment the instance's destroy is asked
// for: readers later in that frame see no instance rather than a dying one,
// and a successor created in the same frame can claim it.

#include <string_view>
#include <type_traits>

#include "engine/core/invariant.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace eng {

// The slot behind `Instance`: reads as a T*, empty once the held component
// is marked for destroy.
template <class T>
class InstanceSlot {
public:
    InstanceSlot& operator=(T* instance) {
        held_ = instance;
        return *this;
    }
    T* get() const { return held_ != nullptr && !held_->markedForDestroy() ? held_ : nullptr; }
    operator T*() const { return get(); }
    T* operator->() const {
        T* t = get();
        CORVALT_INVARIANT(t != nullptr, "used a single instance where there is none");
        return t;
    }
    template <class U>
        requires std::is_base_of_v<U, T>
    operator Ref<U>() const {
        return Ref<U>(get());
    }
    // What was claimed, dying or not: for the instance's own bookkeeping.
    T* held() const { return held_; }

private:
    T* held_ = nullptr;
};

template <class T>
class SingleInstance {
public:
    inline static InstanceSlot<T> Instance;

protected:
    SingleInstance() = default;
    ~SingleInstance() {
        if (Instance.held() == static_cast<T*>(this)) Instance = nullptr;
    }
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this one is (now) the instance. A duplicate writes
    // `duplicateLine` (none when empty) and destroys its own object.
    bool claimInstance(std::string_view duplicateLine = {}) {
        T* self = static_cast<T*>(this);
        if (Instance.get() == nullptr || Instance.get() == self) {
            Instance = self;
            return true;
        }
        if (!duplicateLine.empty()) self->log().warning(duplicateLine);
        self->world().destroy(self->gameObject());
        return false;
    }
    // For a component whose instance should be cleared before it dies.
    void releaseInstance() {
        if (Instance.held() == static_cast<T*>(this)) Instance = nullptr;
    }
};

}  // namespace eng
