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

#include <string_view>

#include "engine/core/log.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace eng {

template <class T>
class SingleInstance {
public:
    inline static T* Instance = nullptr;

protected:
    SingleInstance() = default;
    ~SingleInstance() {
        if (Instance == static_cast<T*>(this)) Instance = nullptr;
    }
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this one is (now) the instance. A duplicate writes
    // `duplicateLine` (none when empty) and destroys its own object.
    bool claimInstance(std::string_view duplicateLine = {}) {
        T* self = static_cast<T*>(this);
        if (Instance == nullptr || Instance == self || Instance->destroyed()) {
            Instance = self;
            return true;
        }
        if (!duplicateLine.empty()) self->log().warning(duplicateLine);
        self->world().destroy(self->gameObject());
        return false;
    }
    // For a component whose instance should be cleared before it dies.
    void releaseInstance() {
        if (Instance == static_cast<T*>(this)) Instance = nullptr;
    }
};

}  // namespace eng
