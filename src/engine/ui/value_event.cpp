/*
 * Reads the wired calls of a value event from JSON and runs them, passing each either the new
 * value or its stored constant.
 */
#include "engine/ui/value_event.h"

#include "engine/level/registry.h"
#include "engine/scene/world.h"

namespace eng {

void ValueEventCalls::run(const Arg& value) const {
    const auto calls = calls_;  // a call may rewire this event
    for (const Call& call : calls) {
        const Arg& a = call.passValue ? value : call.arg;
        if (!call.objectOp.empty()) {
            // An object operation needs a living target and a bool; with anything else the call
            // does nothing.
            if (GameObject* o = call.target.get(); o && std::holds_alternative<bool>(a)) o->setActive(std::get<bool>(a));
            continue;
        }
        Component* c = call.component.get();
        // A call whose component is gone is skipped and the rest still run.
        if (!c || !call.op) continue;
        call.op->call(*c, a);
    }
}

void readValueEvent(const Json& j, ValueEventCalls& v, ArgType valueType, const ReadContext& ctx) {
    readWiredCalls(j, ctx, [&v, valueType](WiredCall& w, const ReadContext& at) {
        ValueEventCalls::Call c;
        c.target = w.target;
        c.component = w.component;
        c.op = w.op;
        c.objectOp = w.objectOp;
        // Without an "arg", an operation taking the event's own type gets
        // the new value; any other needs its constant.
        if (!w.hasArg && w.argType == valueType) {
            // For example, a float event wired to a float operation without "arg" passes on its
            // new value.
            c.passValue = true;
        } else if (!w.hasArg && w.argType != ArgType::None) {
            return at.problem(w.written + " takes " +
                              std::string(toString(w.argType)) + ": give an \"arg\" (the event's own value is a " +
                              std::string(toString(valueType)) + ")");
        } else if (!jsonToArg(w.arg, w.argType, c.arg, at, w.self)) {
            // A constant that cannot be converted leaves the call out of the event.
            return;
        }
        v.addCall(std::move(c));
    });
}

}  // namespace eng
