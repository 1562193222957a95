#pragma once
// How scene-set values are read from level files. One FieldCodec per value
// type; each reports what it expected, in the words a designer would use.
//
// References are paths: "Player/Eyes" from a root of the scene, "." for the
// object that holds the value, "./Eyes" for its child, "../Eyes" for a
// sibling. They resolve once every object of the file exists, so order in
// the file does not matter.

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/level/event.h"
#include "engine/level/problems.h"
#include "engine/level/value.h"
#include "engine/scene/game_object.h"

namespace eng {

using Json = nlohmann::json;

class World;
class GameObject;
class TypeRegistry;
class AssetStore;
class LevelLibrary;
class Component;

// Where a value is read, for messages and for resolving references.
struct ReadContext {
    World* world = nullptr;
    const TypeRegistry* registry = nullptr;
    AssetStore* assets = nullptr;
    LevelLibrary* levels = nullptr;
    Problems* problems = nullptr;
    std::vector<std::function<void()>>* deferred = nullptr;
    std::string file;
    std::string object;
    std::string where;
    GameObject* self = nullptr;

    void problem(const std::string& what) const;
    // Finds the object at `path` once all objects of the file exist; reports
    // a problem when there is none.
    void resolveObject(const std::string& path, std::function<void(GameObject*)> done) const;
    ReadContext at(const std::string& suffix) const {
        ReadContext c = *this;
        c.where += suffix;
        return c;
    }
};

std::string describeJson(const Json& j);  // "a string", "the number 3", ... for messages
GameObject* lookupPath(World& world, GameObject* self, std::string_view path);
// Empty, or what makes `path` name more than one object ("2 objects are named
// 'Door' under 'Hall'"): a step whose name two siblings share.
std::string ambiguousStep(World& world, GameObject* self, std::string_view path);

// A template name ("templates/Player"), checked to exist.
struct TemplateRef {
    std::string name;
    explicit operator bool() const { return !name.empty(); }
};

// A shared asset of data/, loaded once and referenced by identity.
template <class A>
using Asset = std::shared_ptr<A>;

template <class V, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static std::string typeName() { return "bool"; }
    static void read(const Json& j, bool& v, const ReadContext& ctx);
    static Json write(bool v) { return v; }
};
template <>
struct FieldCodec<int> {
    static std::string typeName() { return "int"; }
    static void read(const Json& j, int& v, const ReadContext& ctx);
    static Json write(int v) { return v; }
};
template <>
struct FieldCodec<float> {
    static std::string typeName() { return "float"; }
    static void read(const Json& j, float& v, const ReadContext& ctx);
    static Json write(float v) { return v; }
};
template <>
struct FieldCodec<double> {
    static std::string typeName() { return "float"; }
    static void read(const Json& j, double& v, const ReadContext& ctx);
    static Json write(double v) { return v; }
};
template <>
struct FieldCodec<std::string> {
    static std::string typeName() { return "string"; }
    static void read(const Json& j, std::string& v, const ReadContext& ctx);
    static Json write(const std::string& v) { return v; }
};
template <>
struct FieldCodec<Vec2> {
    static std::string typeName() { return "[x, y]"; }
    static void read(const Json& j, Vec2& v, const ReadContext& ctx);
    static Json write(const Vec2& v) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vec3> {
    static std::string typeName() { return "[x, y, z]"; }
    static void read(const Json& j, Vec3& v, const ReadContext& ctx);
    static Json write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};
// Colours and other 4-vectors; a colour may also be "#rrggbb" or "#rrggbbaa".
template <>
struct FieldCodec<Vec4> {
    static std::string typeName() { return "[r, g, b, a]"; }
    static void read(const Json& j, Vec4& v, const ReadContext& ctx);
    static Json write(const Vec4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
};
// Rotations are written as Euler degrees [pitch, yaw, roll].
template <>
struct FieldCodec<Quat> {
    static std::string typeName() { return "[pitch, yaw, roll] degrees"; }
    static void read(const Json& j, Quat& v, const ReadContext& ctx);
    static Json write(const Quat& v) {
        const Vec3 e = toEuler(v);
        return Json::array({e.x, e.y, e.z});
    }
};
template <>
struct FieldCodec<TemplateRef> {
    static std::string typeName() { return "template"; }
    static void read(const Json& j, TemplateRef& v, const ReadContext& ctx);
    static Json write(const TemplateRef& v) { return v.name.empty() ? Json() : Json(v.name); }
};
template <>
struct FieldCodec<Ref<GameObject>> {
    static std::string typeName() { return "object path"; }
    static void read(const Json& j, Ref<GameObject>& v, const ReadContext& ctx);
    static Json write(const Ref<GameObject>&) { return nullptr; }
};
template <>
struct FieldCodec<Event> {
    static std::string typeName() { return "event [{target, op, arg}]"; }
    static void read(const Json& j, Event& v, const ReadContext& ctx);
    static Json write(const Event&) { return Json::array(); }
};

// One {target, op, arg} entry of a wired event, resolved: the operation of a
// component on the target, or an operation of the object itself
// ("GameObject.SetActive", whose argument type is bool).
struct OpInfo;
struct WiredCall {
    Ref<GameObject> target;
    Ref<Component> component;  // empty for an operation of the object
    const OpInfo* op = nullptr;
    std::string objectOp;
    std::string written;              // the "op" as the file gives it
    ArgType argType = ArgType::None;  // what the operation takes
    bool hasArg = false;
    Json arg;  // the file's constant, unconverted
    GameObject* self = nullptr;
};
// Reads a list of {target, op, arg}; each entry whose target and operation
// resolve is handed to `add`, which converts the argument as its event
// needs (the problems of the others are reported through ctx).
void readWiredCalls(const Json& j, const ReadContext& ctx,
                    std::function<void(WiredCall& call, const ReadContext& at)> add);
// A constant argument from the file for an operation taking `type`.
bool jsonToArg(const Json& j, ArgType type, Arg& out, const ReadContext& ctx, GameObject* self);

// Enumerations: an integer, or a member name when the type registered its names.
void readEnum(const Json& j, int& v, std::type_index type, const ReadContext& ctx);
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string typeName() { return "enum"; }
    static void read(const Json& j, E& v, const ReadContext& ctx) {
        int i = static_cast<int>(v);
        readEnum(j, i, typeid(E), ctx);
        v = static_cast<E>(i);
    }
    static Json write(E v) { return static_cast<int>(v); }
};

// A component on the object at a path.
void readComponentRef(const Json& j, const ReadContext& ctx, std::type_index type,
                      std::function<Component*(GameObject&)> get, std::function<void(Component*)> set);
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static std::string typeName() { return "path to a component"; }
    static void read(const Json& j, Ref<T>& v, const ReadContext& ctx) {
        readComponentRef(
            j, ctx, typeid(T), [](GameObject& o) -> Component* { return o.getComponent<T>(); },
            [&v](Component* c) { v = Ref<T>(static_cast<T*>(c)); });
    }
    static Json write(const Ref<T>&) { return nullptr; }
};

// Loads the asset of type A at a path under the project root.
std::shared_ptr<void> readAsset(const Json& j, std::type_index type, const ReadContext& ctx);
template <class A>
struct FieldCodec<std::shared_ptr<A>> {
    static std::string typeName() { return "asset path"; }
    static void read(const Json& j, std::shared_ptr<A>& v, const ReadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        v = std::static_pointer_cast<A>(readAsset(j, typeid(A), ctx));
    }
    static Json write(const std::shared_ptr<A>&) { return nullptr; }
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static std::string typeName() { return "list of " + FieldCodec<V>::typeName(); }
    static void read(const Json& j, std::vector<V>& v, const ReadContext& ctx) {
        if (!j.is_array()) {
            ctx.problem("expected a list, got " + describeJson(j));
            return;
        }
        // References fill their element later, so the elements must not move.
        v.clear();
        v.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i)
            FieldCodec<V>::read(j[i], v[i], ctx.at("[" + std::to_string(i) + "]"));
    }
    static Json write(const std::vector<V>& v) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(FieldCodec<V>::write(e));
        return a;
    }
};

}  // namespace eng
