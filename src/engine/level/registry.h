#pragma once
// TypeRegistry: every component type registers once, with its name, its
// scene-set fields and its named operations. The same registry loads level
// files, wires events, invokes operations by name (animation events,
// timeline signals, buttons) and lets tests build scenes in code.
//
//   class Door : public eng::Component {
//   public:
//       static void describe(eng::TypeBuilder<Door>& t) {
//           t.field("speed", &Door::speed).op("Open", &Door::Open).op("SetLocked", &Door::SetLocked);
//       }
//       float speed = 2.0f;          // the member initialiser is the default
//       void Open();
//       void SetLocked(bool locked);
//   };
//   registry.add<Door>("Door");
//
// Modules also register here the sections a level file may carry
// ("physics", "navigation"), the asset types of data/ and the systems a
// World installs at construction.

#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/level/codecs.h"
#include "engine/level/value.h"
#include "engine/scene/game_object.h"

namespace eng {

class World;

struct FieldInfo {
    std::string name;
    std::string typeName;
    Json defaultValue;  // null when the type cannot be built on its own
    std::function<void(Component&, const Json&, ReadContext&)> read;
};

struct OpInfo {
    std::string name;
    ArgType arg = ArgType::None;
    std::function<void(Component&, const Arg&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<Component&(GameObject&)> create;  // empty for abstract types
    std::function<Component*(const GameObject&)> find;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    const FieldInfo* field(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
};

template <class T>
class TypeBuilder;

class TypeRegistry {
public:
    TypeRegistry() = default;
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    template <class T>
    TypeBuilder<T> add(std::string name);

    const TypeInfo* find(std::string_view name) const;
    template <class T>
    const TypeInfo* find() const {
        return findByType(typeid(T));
    }
    const TypeInfo* findByType(std::type_index type) const;
    const TypeInfo* infoOf(const Component& c) const;
    std::string typeNameOf(const Component& c) const;
    std::vector<const TypeInfo*> types() const;

    // Calls a named operation; false (and `error` filled) when the type has
    // no such operation or the argument does not fit.
    bool invoke(Component& c, std::string_view op, const Arg& arg = {}, std::string* error = nullptr) const;
    // Calls the operation on every component of the object that has it (the
    // way animation events and timeline signals reach their receivers).
    int sendMessage(GameObject& o, std::string_view op, const Arg& arg = {}) const;

    // ---- enumerations: level files may give members by name ----
    template <class E>
    void addEnum(std::vector<std::pair<std::string, E>> members);
    const std::vector<std::pair<std::string, int>>* enumMembers(std::type_index type) const;

    // ---- level sections ----
    using SectionCheck = std::function<void(const Json&, ReadContext&)>;
    void addSection(std::string key, SectionCheck check);
    const SectionCheck* section(std::string_view key) const;

    // ---- sound names ----
    // Fields ("EnemyAI", "teVeo"; type "*" for every type with that field),
    // operations whose argument names a sound ("SoundManager", "SoundSonido")
    // and section keys ("audio", "ambience") whose strings name cues or clips
    // in data/audio. A value may be a name, a list of names or of objects
    // with a "clip" name. The validator checks each has a sound file.
    void addSoundField(std::string type, std::string field);
    void addSoundOp(std::string type, std::string op);
    void addSoundSectionKey(std::string section, std::string key);
    bool soundField(std::string_view type, std::string_view field) const;
    bool soundOp(std::string_view type, std::string_view op) const;
    bool soundSectionKey(std::string_view section, std::string_view key) const;

    // ---- asset types of data/ ("asset": "AnimatorController") ----
    using AssetLoader = std::function<std::shared_ptr<void>(const Json&, ReadContext&)>;
    template <class A>
    void addAsset(std::string typeName, std::function<std::shared_ptr<A>(const Json&, ReadContext&)> loader);
    struct AssetType {
        std::string name;
        std::type_index type = typeid(void);
        AssetLoader load;
    };
    const AssetType* assetType(std::string_view name) const;
    const AssetType* assetType(std::type_index type) const;

    // ---- systems every World gets ----
    void addSystemInstaller(std::function<void(World&)> install);
    void installSystems(World& world) const;

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::map<std::string, TypeInfo*, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
    std::map<std::type_index, std::vector<std::pair<std::string, int>>> enums_;
    std::map<std::string, SectionCheck, std::less<>> sections_;
    std::set<std::pair<std::string, std::string>, std::less<>> soundFields_, soundOps_, soundSectionKeys_;
    std::vector<AssetType> assets_;
    std::vector<std::function<void(World&)>> installers_;
    template <class T>
    friend class TypeBuilder;
};

// ---- TypeBuilder ------------------------------------------------------------

template <class A>
struct OpArg;
template <>
struct OpArg<bool> {
    static constexpr ArgType type = ArgType::Bool;
    static bool get(const Arg& a) { return std::get<bool>(a); }
};
template <>
struct OpArg<int> {
    static constexpr ArgType type = ArgType::Int;
    static int get(const Arg& a) { return std::get<int>(a); }
};
template <>
struct OpArg<float> {
    static constexpr ArgType type = ArgType::Float;
    static float get(const Arg& a) { return std::get<float>(a); }
};
template <>
struct OpArg<std::string> {
    static constexpr ArgType type = ArgType::String;
    static const std::string& get(const Arg& a) { return std::get<std::string>(a); }
};
template <>
struct OpArg<std::string_view> : OpArg<std::string> {};
template <>
struct OpArg<GameObject*> {
    static constexpr ArgType type = ArgType::Object;
    static GameObject* get(const Arg& a) { return std::get<Ref<GameObject>>(a).get(); }
};

template <class T>
class TypeBuilder {
public:
    TypeBuilder(TypeRegistry& registry, TypeInfo& info) : registry_(registry), info_(info) {}

    template <class V, class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& field(std::string name, V C::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldCodec<V>::typeName();
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            const T prototype;  // member initialisers are the defaults
            f.defaultValue = FieldCodec<V>::write(prototype.*member);
        }
        f.read = [member](Component& c, const Json& j, ReadContext& ctx) {
            FieldCodec<V>::read(j, static_cast<T&>(c).*member, ctx);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class C, class R>
        requires std::is_base_of_v<C, T>
    TypeBuilder& op(std::string name, R (C::*fn)()) {
        info_.ops.push_back({std::move(name), ArgType::None, [fn](Component& c, const Arg&) {
                                 (static_cast<T&>(c).*fn)();
                             }});
        return *this;
    }

    template <class C, class R, class A>
        requires std::is_base_of_v<C, T>
    TypeBuilder& op(std::string name, R (C::*fn)(A)) {
        using Plain = std::remove_cvref_t<A>;
        info_.ops.push_back({std::move(name), OpArg<Plain>::type, [fn](Component& c, const Arg& a) {
                                 (static_cast<T&>(c).*fn)(OpArg<Plain>::get(a));
                             }});
        return *this;
    }

    // Inherits the fields and operations registered for a base type.
    template <class B>
        requires std::is_base_of_v<B, T>
    TypeBuilder& base() {
        if (const TypeInfo* b = registry_.find<B>()) {
            info_.fields.insert(info_.fields.begin(), b->fields.begin(), b->fields.end());
            info_.ops.insert(info_.ops.begin(), b->ops.begin(), b->ops.end());
        }
        return *this;
    }

    TypeInfo& info() { return info_; }

private:
    TypeRegistry& registry_;
    TypeInfo& info_;
};

template <class T>
TypeBuilder<T> TypeRegistry::add(std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<TypeInfo>();
    TypeInfo& info = *owned;
    info.name = std::move(name);
    info.type = typeid(T);
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info.create = [](GameObject& o) -> Component& { return o.addComponent<T>(); };
    info.find = [](const GameObject& o) -> Component* { return o.getComponent<T>(); };
    byName_[info.name] = &info;
    byType_[info.type] = &info;
    types_.push_back(std::move(owned));
    TypeBuilder<T> builder(*this, info);
    if constexpr (requires(TypeBuilder<T>& b) { T::describe(b); }) T::describe(builder);
    return builder;
}

template <class E>
void TypeRegistry::addEnum(std::vector<std::pair<std::string, E>> members) {
    auto& list = enums_[typeid(E)];
    list.clear();
    for (auto& [n, v] : members) list.emplace_back(n, static_cast<int>(v));
}

template <class A>
void TypeRegistry::addAsset(std::string typeName,
                            std::function<std::shared_ptr<A>(const Json&, ReadContext&)> loader) {
    assets_.push_back({std::move(typeName), typeid(A),
                       [loader](const Json& j, ReadContext& ctx) -> std::shared_ptr<void> { return loader(j, ctx); }});
}

}  // namespace eng
