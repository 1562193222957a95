#include "engine/ui/value_event.h"

#include "engine/scene/world.h"

namespace eng {

void ValueEventCalls::run(const Arg& value) const {
    const auto calls = calls_;  // a call may rewire this event
    for (const Call& call : calls) {
        const Arg& a = call.passValue ? value : call.arg;
        if (!call.objectOp.empty()) {
            if (GameObject* o = call.target.get(); o && std::holds_alternative<bool>(a)) o->setActive(std::get<bool>(a));
            continue;
        }
        Component* c = call.component.get();
        if (!c || !call.op) continue;
        call.op->call(*c, a);
    }
}

namespace {
bool constantArg(const Json& j, ArgType type, Arg& out, const ReadContext& ctx, GameObject* self) {
    switch (type) {
        case ArgType::None:
            out = std::monostate{};
            return true;
        case ArgType::Bool:
            if (!j.is_boolean()) break;
            out = j.get<bool>();
            return true;
        case ArgType::Int:
            if (!j.is_number_integer()) break;
            out = j.get<int>();
            return true;
        case ArgType::Float:
            if (!j.is_number()) break;
            out = j.get<float>();
            return true;
        case ArgType::String:
            if (!j.is_string()) break;
            out = j.get<std::string>();
            return true;
        case ArgType::Object: {
            if (!j.is_string()) break;
            GameObject* o = ctx.world ? lookupPath(*ctx.world, self, j.get<std::string>()) : nullptr;
            if (!o) {
                ctx.problem("no object at '" + j.get<std::string>() + "'");
                return false;
            }
            out = Ref<GameObject>(o);
            return true;
        }
    }
    ctx.problem("takes " + std::string(toString(type)) + ", given " + describeJson(j));
    return false;
}
}  // namespace

void readValueEvent(const Json& j, ValueEventCalls& v, ArgType valueType, const ReadContext& ctx) {
    if (!j.is_array()) return ctx.problem("expected a list of {target, op, arg}, got " + describeJson(j));
    for (std::size_t i = 0; i < j.size(); ++i) {
        const ReadContext at = ctx.at("[" + std::to_string(i) + "]");
        const Json& call = j[i];
        if (!call.is_object()) {
            at.problem("expected {target, op, arg}, got " + describeJson(call));
            continue;
        }
        bool ok = true;
        for (const auto& [key, value] : call.items())
            if (key != "target" && key != "op" && key != "arg") {
                at.problem("unknown key '" + key + "' (expected target, op, arg)");
                ok = false;
            }
        if (!call.contains("op") || !call["op"].is_string()) {
            at.problem("needs \"op\": \"Component.Operation\"");
            continue;
        }
        std::string target = ".";
        if (call.contains("target")) {
            if (!call["target"].is_string()) {
                at.problem("target: expected an object path, got " + describeJson(call["target"]));
                continue;
            }
            target = call["target"].get<std::string>();
        }
        if (!ok) continue;
        const std::string opName = call["op"].get<std::string>();
        const bool hasArg = call.contains("arg");
        const Json arg = hasArg ? call["arg"] : Json();
        Ref<GameObject> selfRef(ctx.self);
        at.resolveObject(target, [at, opName, arg, hasArg, selfRef, target, valueType, &v](GameObject* o) {
            const std::size_t dot = opName.rfind('.');
            const std::string typeName = dot == std::string::npos ? "" : opName.substr(0, dot);
            const std::string op = dot == std::string::npos ? opName : opName.substr(dot + 1);
            ValueEventCalls::Call c;
            c.target = Ref<GameObject>(o);
            if (typeName == "GameObject") {
                if (op != "SetActive") return at.problem("GameObject has no operation '" + op + "'");
                c.objectOp = op;
                if (!hasArg && valueType == ArgType::Bool) {
                    c.passValue = true;
                } else if (!constantArg(arg, ArgType::Bool, c.arg, at, selfRef.get())) {
                    return;
                }
                v.addCall(std::move(c));
                return;
            }
            Component* comp = nullptr;
            const OpInfo* info = nullptr;
            if (!typeName.empty()) {
                const TypeInfo* type = at.registry->find(typeName);
                if (!type) return at.problem("unknown component type '" + typeName + "'");
                info = type->op(op);
                if (!info) return at.problem(typeName + " has no operation '" + op + "'");
                comp = type->find(*o);
                if (!comp) return at.problem("'" + target + "' has no " + typeName);
            } else {
                for (const auto& owned : o->components()) {
                    const TypeInfo* type = at.registry->infoOf(*owned);
                    if (type && (info = type->op(op))) {
                        comp = owned.get();
                        break;
                    }
                }
                if (!comp) return at.problem("no component of '" + target + "' has an operation '" + op + "'");
            }
            if (!hasArg && info->arg == valueType) {
                c.passValue = true;
            } else if (!hasArg && info->arg != ArgType::None) {
                return at.problem(opName + " takes " + std::string(toString(info->arg)) +
                                  ": give an \"arg\" (the event's own value is a " +
                                  std::string(toString(valueType)) + ")");
            } else if (hasArg && info->arg == ArgType::None) {
                return at.problem("takes no argument, given " + describeJson(arg));
            } else if (!constantArg(arg, info->arg, c.arg, at, selfRef.get())) {
                return;
            }
            c.component = Ref<Component>(comp);
            c.op = info;
            v.addCall(std::move(c));
        });
    }
}

}  // namespace eng
