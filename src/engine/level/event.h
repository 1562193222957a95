#pragma once
// Event: a list of calls that level files wire to named operations
// ({target, op, arg}), plus listeners that code adds. Invoking it runs the
// wired calls in file order, then the code listeners in the order added.
// Calls whose target is gone are skipped, and so are listeners whose owner
// is gone: a lambda capturing a component must not outlive it.
//
//   button.onClick.addListener(*this, [this] { Sentarse(); });

#include <functional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/level/value.h"

namespace eng {

class Component;
class GameObject;
struct OpInfo;

class Event {
public:
    struct Call {
        Ref<GameObject> target;
        Ref<Component> component;  // empty for operations of the object itself
        const OpInfo* op = nullptr;
        std::string objectOp;  // "SetActive" when the target is the object
        Arg arg;
    };
    using ListenerId = int;

    // A component's listener: skipped once `owner` is destroyed.
    ListenerId addListener(Component& owner, std::function<void()> listener);
    // A listener with no component behind it (tests, tools): it runs until
    // removed. Game components pass themselves as the owner.
    ListenerId addListener(std::function<void()> listener);
    void removeListener(ListenerId id);
    // Removes what code added; the wired calls stay, as designers set them.
    void removeAllListeners();
    void invoke() const;

    void addCall(Call call) { calls_.push_back(std::move(call)); }
    const std::vector<Call>& calls() const { return calls_; }
    bool empty() const { return calls_.empty() && listeners_.empty(); }

private:
    std::vector<Call> calls_;
    struct Listener {
        ListenerId id;
        bool owned;
        Ref<Component> owner;
        std::function<void()> fn;
    };
    std::vector<Listener> listeners_;
    ListenerId next_ = 1;
};

}  // namespace eng
