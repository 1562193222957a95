#include "engine/level/event.h"

#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {

Event::ListenerId Event::addListener(Component& owner, std::function<void()> listener) {
    // The entries of owners that are gone are dropped here, so an event that
    // outlives many owners does not grow.
    std::erase_if(listeners_, [](const Listener& l) { return l.owned && !l.owner; });
    listeners_.push_back({next_, true, Ref<Component>(&owner), std::move(listener)});
    return next_++;
}

Event::ListenerId Event::addListener(std::function<void()> listener) {
    listeners_.push_back({next_, false, {}, std::move(listener)});
    return next_++;
}

void Event::removeListener(ListenerId id) {
    std::erase_if(listeners_, [&](const Listener& l) { return l.id == id; });
}

void Event::removeAllListeners() { listeners_.clear(); }

void Event::invoke() const {
    // Copies: a call may rewire this very event.
    const auto calls = calls_;
    for (const Call& call : calls) {
        if (!call.objectOp.empty()) {
            if (GameObject* o = call.target.get(); o && call.objectOp == "SetActive")
                o->setActive(std::get<bool>(call.arg));
            continue;
        }
        Component* c = call.component.get();
        if (!c || !call.op) continue;
        call.op->call(*c, call.arg);
    }
    // From a copy: a listener may add or remove listeners, or destroy the
    // owner of the next.
    const auto listeners = listeners_;
    for (const Listener& l : listeners)
        if (!l.owned || l.owner) l.fn();
}

}  // namespace eng
