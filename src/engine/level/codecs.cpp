/*
 * Converts JSON values into fields, arguments and wired calls, and reports mismatches through the
 * ReadContext. Plain values are written at once, and a plain field whose value is refused keeps
 * its old one. References to objects and components, and wired calls, go through resolveObject(),
 * which queues the lookup on ctx.deferred to be run later. The queued lookup uses lookupPath(),
 * then ambiguousStep() to refuse a path that could mean several objects, and only then hands the
 * object on.
 */
#include "engine/level/codecs.h"

#include <cmath>
#include <limits>

#include "engine/level/assets.h"
#include "engine/level/level_library.h"
#include "engine/level/registry.h"
#include "engine/scene/world.h"

namespace eng {

void ReadContext::problem(const std::string& what) const {
    if (problems) problems->add(file, object, where, what);
}

std::string describeJson(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return j.get<bool>() ? "true" : "false";
        case Json::value_t::string: {
            std::string s = j.get<std::string>();
            if (s.size() > 40) s = s.substr(0, 40) + "...";
            return "the string \"" + s + "\"";
        }
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "the number " + j.dump();
        case Json::value_t::array: return "a list of " + std::to_string(j.size());
        case Json::value_t::object: return "an object";
        default: return "an unreadable value";
    }
}

GameObject* lookupPath(World& world, GameObject* self, std::string_view path) {
    if (path.empty()) return nullptr;
    // Relative paths start at self and are left to Transform::find. The dots must be a whole step:
    // an object named "..x" is looked up by name below.
    if (path == "." || path.starts_with("./") || path == ".." || path.starts_with("../")) {
        if (!self) return nullptr;
        Transform* t = self->transform().find(path);
        return t ? &t->gameObject() : nullptr;
    }
    // "/Door/Handle" and "Door/Handle" mean the same: first is "Door" and rest is "Handle". For
    // "Door" alone, rest is empty.
    if (path.front() == '/') path.remove_prefix(1);
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    Scene* home = self && self->scene() ? self->scene() : world.buildTarget();
    // The persistent scene comes second, so an object in the home scene hides one with the same
    // path there.
    for (Scene* s : {home, &world.persistentScene()})
        for (GameObject* r : s->roots())
            if (r->name() == first && !r->destroyed()) {
                // A root that lacks the rest of the path does not end the search: with two roots
                // named "Door", the one that has a "Handle" below it is found.
                Transform* t = r->transform().find(rest);
                if (t) return &t->gameObject();
            }
    return nullptr;
}

// Gives a message for the first step it finds that several live objects share, or an empty string
// when it finds none. Both callers run it after lookupPath has succeeded, so a walk that ends
// early needs no report.
std::string ambiguousStep(World& world, GameObject* self, std::string_view path) {
    // The same walk as lookupPath, counting the objects each name could mean.
    auto count = [](const std::vector<const GameObject*>& among, std::string_view name) {
        std::size_t n = 0;
        for (const GameObject* g : among) n += g->name() == name && !g->destroyed();
        return n;
    };
    auto children = [](const GameObject& g) {
        std::vector<const GameObject*> out;
        for (const Transform* c : g.transform().children()) out.push_back(&c->gameObject());
        return out;
    };
    auto said = [](std::size_t n, std::string_view name, const std::string& under) {
        return std::to_string(n) + " objects are named '" + std::string(name) + "' " +
               (under.empty() ? std::string("at the top of the scene") : "under '" + under + "'");
    };
    const GameObject* at = nullptr;
    const bool relative = path == "." || path.starts_with("./") || path == ".." || path.starts_with("../");
    if (relative) {
        at = self;
    } else {
        if (path.starts_with('/')) path.remove_prefix(1);
        const std::size_t slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        Scene* home = self && self->scene() ? self->scene() : world.buildTarget();
        // Top-level objects of one name are told apart by what lies below
        // them, as lookupPath tries each in turn.
        std::size_t n = 0;
        for (const GameObject* r : home->roots())
            if (r->name() == first && !r->destroyed() && r->transform().find(path)) {
                if (!at) at = r;
                ++n;
            }
        // With two roots named "Room" that both have a "Lamp", "Room/Lamp" makes n 2 and is
        // reported. If just one of them has a "Lamp", n is 1 and the walk goes on from that one.
        if (n > 1) return said(n, first, "");
    }
    while (at && !path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            at = at->parent();
            continue;
        }
        const auto kids = children(*at);
        // Below the top level, names alone decide. With two live "Lamp" objects under "Room",
        // "Room/Lamp/Bulb" is reported at "Lamp" even if only one of them has a "Bulb".
        if (const std::size_t n = count(kids, part); n > 1) return said(n, part, at->path());
        const GameObject* next = nullptr;
        for (const GameObject* k : kids)
            if (!next && k->name() == part) next = k;
        at = next;
    }
    return {};
}

void ReadContext::resolveObject(const std::string& path, std::function<void(GameObject*)> done) const {
    // Without a queue or a world the path is not looked up at all, and nothing is reported.
    if (!deferred || !world) return;
    // The queued call runs after this one has returned, when the caller's context may be gone, so
    // it takes a copy.
    ReadContext copy = *this;
    Ref<GameObject> selfRef(self);
    // Queueing lets a path name an object that is built later than the one holding the reference.
    deferred->push_back([copy, selfRef, path, done = std::move(done)] {
        GameObject* target = lookupPath(*copy.world, selfRef.get(), path);
        if (!target) {
            copy.problem("no object at '" + path + "'");
            return;
        }
        // Duplicate names are harmless until a reference goes through one:
        // then it would quietly take the first.
        if (const std::string which = ambiguousStep(*copy.world, selfRef.get(), path); !which.empty()) {
            copy.problem("'" + path + "' is ambiguous: " + which);
            return;
        }
        done(target);
    });
}

void FieldCodec<bool>::read(const Json& j, bool& v, const ReadContext& ctx) {
    if (!j.is_boolean()) return ctx.problem("expected true or false, got " + describeJson(j));
    v = j.get<bool>();
}

void FieldCodec<int>::read(const Json& j, int& v, const ReadContext& ctx) {
    // A float with no fraction is taken: 3.0 gives 3, while 3.5 is refused.
    if (j.is_number_float()) {
        const double d = j.get<double>();
        if (std::floor(d) != d) return ctx.problem("expected a whole number, got " + describeJson(j));
    } else if (!j.is_number()) {
        return ctx.problem("expected a whole number, got " + describeJson(j));
    }
    // A double holds every int exactly, so the range test is exact. It has to come before the
    // cast, since casting a value outside the range is undefined.
    const double d = j.get<double>();
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        return ctx.problem("the number " + j.dump() + " is out of range");
    v = static_cast<int>(d);
}

void FieldCodec<float>::read(const Json& j, float& v, const ReadContext& ctx) {
    if (!j.is_number()) return ctx.problem("expected a number, got " + describeJson(j));
    const double d = j.get<double>();
    // 1e39 is a finite double but lies above the largest float, about 3.4e38, so it is refused
    // here.
    if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max())
        return ctx.problem("the number " + j.dump() + " is out of range");
    v = static_cast<float>(d);
}

void FieldCodec<double>::read(const Json& j, double& v, const ReadContext& ctx) {
    if (!j.is_number()) return ctx.problem("expected a number, got " + describeJson(j));
    v = j.get<double>();
}

void FieldCodec<std::string>::read(const Json& j, std::string& v, const ReadContext& ctx) {
    if (!j.is_string()) return ctx.problem("expected a string, got " + describeJson(j));
    v = j.get<std::string>();
}

namespace {
// Reads a list of exactly N numbers. They are gathered in tmp first, so a bad element leaves `out`
// untouched; the message gives its index, counted from 0.
template <int N>
bool readFloats(const Json& j, float* out, const ReadContext& ctx, const char* shape) {
    if (!j.is_array() || j.size() != N) {
        ctx.problem(std::string("expected ") + shape + ", got " + describeJson(j));
        return false;
    }
    float tmp[N];
    for (int i = 0; i < N; ++i) {
        const Json& e = j[static_cast<std::size_t>(i)];
        if (!e.is_number() || !std::isfinite(e.get<double>()) ||
            std::abs(e.get<double>()) > std::numeric_limits<float>::max()) {
            ctx.problem(std::string("expected ") + shape + ", element " + std::to_string(i) + " is " +
                        describeJson(e));
            return false;
        }
        tmp[i] = e.get<float>();
    }
    for (int i = 0; i < N; ++i) out[i] = tmp[i];
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

void FieldCodec<Vec2>::read(const Json& j, Vec2& v, const ReadContext& ctx) {
    float c[2];
    if (readFloats<2>(j, c, ctx, "[x, y]")) v = {c[0], c[1]};
}

void FieldCodec<Vec3>::read(const Json& j, Vec3& v, const ReadContext& ctx) {
    float c[3];
    if (readFloats<3>(j, c, ctx, "[x, y, z]")) v = {c[0], c[1], c[2]};
}

void FieldCodec<Vec4>::read(const Json& j, Vec4& v, const ReadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // Seven characters are "#rrggbb", whose alpha stays at the 1 set below; nine add an alpha
        // pair. Other lengths fall through to the problem.
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {0, 0, 0, 1};
            bool ok = true;
            for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
                const int hi = hexDigit(s[i + 1]);
                const int lo = i + 2 < s.size() ? hexDigit(s[i + 2]) : -1;
                if (hi < 0 || lo < 0) ok = false;
                // i is 0, 2, 4 and, with alpha, 6; the digits sit one further on because of the
                // '#'. "#ff8000" gives 255, 128 and 0, so 1, about 0.502 and 0. A bad digit makes
                // a meaningless number here, but ok then keeps it out of v.
                c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                v = {c[0], c[1], c[2], c[3]};
                return;
            }
        }
        return ctx.problem("expected a colour \"#rrggbb\" or [r, g, b, a], got " + describeJson(j));
    }
    if (j.is_array() && j.size() == 3) {
        float c[3];
        if (readFloats<3>(j, c, ctx, "[r, g, b] or [r, g, b, a]")) v = {c[0], c[1], c[2], 1.0f};
        return;
    }
    float c[4];
    if (readFloats<4>(j, c, ctx, "[r, g, b, a]")) v = {c[0], c[1], c[2], c[3]};
}

void FieldCodec<Quat>::read(const Json& j, Quat& v, const ReadContext& ctx) {
    float e[3];
    if (readFloats<3>(j, e, ctx, "Euler degrees [pitch, yaw, roll]")) v = fromEuler({e[0], e[1], e[2]});
}

void FieldCodec<TemplateRef>::read(const Json& j, TemplateRef& v, const ReadContext& ctx) {
    if (j.is_null()) {
        v.name.clear();
        return;
    }
    if (!j.is_string()) return ctx.problem("expected a template name, got " + describeJson(j));
    const std::string name = j.get<std::string>();
    // The name is checked only when the context has a level library; otherwise it is taken as
    // written.
    if (ctx.levels && !ctx.levels->hasTemplate(name)) return ctx.problem("no template '" + name + "'");
    v.name = name;
}

void FieldCodec<Ref<GameObject>>::read(const Json& j, Ref<GameObject>& v, const ReadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    if (!j.is_string()) return ctx.problem("expected an object path, got " + describeJson(j));
    // The lambda holds v by reference, so the field must still exist at the same address when the
    // queue runs. Until then v keeps its old value.
    ctx.resolveObject(j.get<std::string>(), [&v](GameObject* o) { v = Ref<GameObject>(o); });
}

// Works without knowing the component's class: the caller's get finds the component on the object,
// and its set stores it. A null is set at once, a path only when the queue runs, so whatever set
// refers to must last until then.
void readComponentRef(const Json& j, const ReadContext& ctx, std::type_index type,
                      std::function<Component*(GameObject&)> get, std::function<void(Component*)> set) {
    if (j.is_null()) {
        set(nullptr);
        return;
    }
    if (!j.is_string()) return ctx.problem("expected an object path, got " + describeJson(j));
    const std::string path = j.get<std::string>();
    const TypeInfo* info = ctx.registry ? ctx.registry->findByType(type) : nullptr;
    const std::string typeName = info ? info->name : "the component";
    ReadContext copy = ctx;
    ctx.resolveObject(path, [copy, path, typeName, get, set](GameObject* o) {
        Component* c = get(*o);
        if (!c) return copy.problem("'" + path + "' has no " + typeName);
        set(c);
    });
}

// A string must be the name of a member and a number the value of one. Without a member list,
// strings are refused and whole numbers are taken unchecked.
void readEnum(const Json& j, int& v, std::type_index type, const ReadContext& ctx) {
    const auto* members = ctx.registry ? ctx.registry->enumMembers(type) : nullptr;
    if (j.is_string() && members) {
        const std::string s = j.get<std::string>();
        for (const auto& [name, value] : *members)
            if (name == s) {
                v = value;
                return;
            }
        std::string names;
        for (const auto& [name, value] : *members) names += (names.empty() ? "" : ", ") + name;
        return ctx.problem("'" + s + "' is not one of " + names);
    }
    // Starts as v because a failed read leaves i alone; the assignment at the end then writes the
    // old value back.
    int i = v;
    FieldCodec<int>::read(j, i, ctx);
    if (members && j.is_number()) {
        bool known = false;
        for (const auto& [name, value] : *members) known = known || value == i;
        if (!known) return ctx.problem("the number " + j.dump() + " is not a member of the enumeration");
    }
    v = i;
}

std::shared_ptr<void> readAsset(const Json& j, std::type_index type, const ReadContext& ctx) {
    if (!j.is_string()) {
        ctx.problem("expected an asset path, got " + describeJson(j));
        return nullptr;
    }
    if (!ctx.assets) {
        ctx.problem("assets are not available here");
        return nullptr;
    }
    return ctx.assets->load(j.get<std::string>(), type, ctx);
}

// Converts to the type the operation takes; a case that breaks out ends in the shared message at
// the bottom. Unlike resolveObject, it looks an object up right away, so the object must already
// exist.
bool jsonToArg(const Json& j, ArgType type, Arg& out, const ReadContext& ctx, GameObject* self) {
    switch (type) {
        case ArgType::None:
            if (!j.is_null()) {
                ctx.problem("takes no argument, given " + describeJson(j));
                return false;
            }
            out = std::monostate{};
            return true;
        case ArgType::Bool:
            if (!j.is_boolean()) break;
            out = j.get<bool>();
            return true;
        case ArgType::Int: {
            // Stricter than an int field, which takes 3.0; here that is refused.
            if (!j.is_number_integer()) break;
            int i = 0;
            FieldCodec<int>::read(j, i, ctx);
            out = i;
            return true;
        }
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
            if (const std::string which = ambiguousStep(*ctx.world, self, j.get<std::string>()); !which.empty()) {
                ctx.problem("'" + j.get<std::string>() + "' is ambiguous: " + which);
                return false;
            }
            out = Ref<GameObject>(o);
            return true;
        }
    }
    ctx.problem("takes " + std::string(toString(type)) + ", given " + describeJson(j));
    return false;
}

// Checks the shape of each entry now and queues the rest: finding the target, the component and
// the operation. A bad entry is reported and left out while the others still go through. `add` is
// called from the queue, once for each entry that resolves.
void readWiredCalls(const Json& j, const ReadContext& ctx,
                    std::function<void(WiredCall& call, const ReadContext& at)> add) {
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
        // An entry without a target acts on the object that holds it.
        std::string target = ".";
        if (call.contains("target")) {
            if (!call["target"].is_string()) {
                at.problem("target: expected an object path, got " + describeJson(call["target"]));
                continue;
            }
            target = call["target"].get<std::string>();
        }
        // Tested this late so that an entry with an unknown key can have its other problems
        // reported too.
        if (!ok) continue;
        const std::string opName = call["op"].get<std::string>();
        const bool hasArg = call.contains("arg");
        // A missing arg becomes null, which jsonToArg accepts for an operation that takes no
        // argument. hasArg still tells it apart from a null that was written out.
        const Json arg = hasArg ? call["arg"] : Json();
        Ref<GameObject> selfRef(ctx.self);
        at.resolveObject(target, [at, opName, arg, hasArg, selfRef, target, add](GameObject* o) {
            // Splits at the last dot: "Door.Open" gives the type "Door" and the operation "Open",
            // while "Open" alone leaves the type name empty.
            const std::size_t dot = opName.rfind('.');
            const std::string typeName = dot == std::string::npos ? "" : opName.substr(0, dot);
            const std::string op = dot == std::string::npos ? opName : opName.substr(dot + 1);
            WiredCall w;
            w.target = Ref<GameObject>(o);
            w.hasArg = hasArg;
            w.arg = arg;
            w.self = selfRef.get();
            w.written = opName;
            // This operation belongs to the object itself, so no component is looked up; objectOp
            // carries its name and the argument type is fixed here.
            if (typeName == "GameObject") {
                if (op != "SetActive") return at.problem("GameObject has no operation '" + op + "'");
                w.objectOp = op;
                w.argType = ArgType::Bool;
                add(w, at);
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
                // With no type named, the first component in order that has the operation gets the
                // call, and later ones are not looked at.
                for (const auto& owned : o->components()) {
                    const TypeInfo* type = at.registry->infoOf(*owned);
                    if (type && (info = type->op(op))) {
                        comp = owned.get();
                        break;
                    }
                }
                if (!comp) return at.problem("no component of '" + target + "' has an operation '" + op + "'");
            }
            w.component = Ref<Component>(comp);
            w.op = info;
            w.argType = info->arg;
            add(w, at);
        });
    }
}

// The lambda runs from the queue, so object arguments are looked up at the same time as the
// target, and v must stay in place until then. Calls are added to those v already holds. One whose
// argument does not fit is reported by jsonToArg and left out.
void FieldCodec<Event>::read(const Json& j, Event& v, const ReadContext& ctx) {
    readWiredCalls(j, ctx, [&v](WiredCall& w, const ReadContext& at) {
        Event::Call c;
        c.target = w.target;
        c.component = w.component;
        c.op = w.op;
        c.objectOp = w.objectOp;
        if (!jsonToArg(w.arg, w.argType, c.arg, at, w.self)) return;
        v.addCall(std::move(c));
    });
}

}  // namespace eng
