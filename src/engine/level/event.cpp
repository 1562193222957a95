#include "engine/level/event.h"

#include "engine/level/registry.h"

namespace eng {

Event::ListenerId Event::addListener(std::function<void()> listener) {
    listeners_.emplace_back(next_, std::move(listener));
    return next_++;
}

void Event::removeListener(ListenerId id) {
    std::erase_if(listeners_, [&](const auto& p) { return p.first == id; });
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
    const auto listeners = listeners_;
    for (const auto& [id, fn] : listeners) fn();
}

}  // namespace eng
