#pragma once
// ValueEvent<T>: a widget's change event (a toggle's bool, a slider's
// float, a drop-down's index, a field's text). Like eng::Event, level files
// wire it as a list of {target, op, arg}; a call without "arg" to an
// operation that takes a T receives the new value, one with "arg" gets that
// constant. Code listeners receive the value. Wired calls run first, in file
// order, then the listeners in the order added.

#include <functional>
#include <string>
#include <vector>

#include "engine/level/codecs.h"
#include "engine/level/registry.h"

namespace eng {

class ValueEventCalls {
public:
    struct Call {
        Ref<GameObject> target;
        Ref<Component> component;
        const OpInfo* op = nullptr;
        std::string objectOp;  // "SetActive" on the object itself
        bool passValue = false;
        Arg arg;
    };
    const std::vector<Call>& calls() const { return calls_; }
    void addCall(Call c) { calls_.push_back(std::move(c)); }

protected:
    void run(const Arg& value) const;

private:
    std::vector<Call> calls_;
};

template <class T>
struct ValueArgType;
template <>
struct ValueArgType<bool> {
    static constexpr ArgType type = ArgType::Bool;
};
template <>
struct ValueArgType<int> {
    static constexpr ArgType type = ArgType::Int;
};
template <>
struct ValueArgType<float> {
    static constexpr ArgType type = ArgType::Float;
};
template <>
struct ValueArgType<std::string> {
    static constexpr ArgType type = ArgType::String;
};

template <class T>
class ValueEvent : public ValueEventCalls {
public:
    using Listener = std::function<void(const T&)>;
    int addListener(Listener fn) {
        listeners_.emplace_back(next_, std::move(fn));
        return next_++;
    }
    void removeListener(int id) {
        std::erase_if(listeners_, [&](const auto& p) { return p.first == id; });
    }
    void removeAllListeners() { listeners_.clear(); }
    bool empty() const { return calls().empty() && listeners_.empty(); }
    void invoke(const T& value) const {
        run(Arg(value));
        const auto listeners = listeners_;
        for (const auto& [id, fn] : listeners) fn(value);
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int next_ = 1;
};

void readValueEvent(const Json& j, ValueEventCalls& v, ArgType valueType, const ReadContext& ctx);

template <class T>
struct FieldCodec<ValueEvent<T>> {
    static std::string typeName() { return "event [{target, op, arg}]"; }
    static void read(const Json& j, ValueEvent<T>& v, const ReadContext& ctx) {
        readValueEvent(j, v, ValueArgType<T>::type, ctx);
    }
    static Json write(const ValueEvent<T>&) { return Json::array(); }
};

}  // namespace eng
