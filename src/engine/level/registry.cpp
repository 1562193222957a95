/*
 * Looks up registered component types and runs their operations by name. A type is found by its
 * registered name or by the C++ class of a live component, and both maps point into the TypeInfo
 * objects that types_ owns. invoke goes from component to type to operation, then checks the
 * argument before calling; sendMessage repeats this over the components of one object. The
 * remaining methods store what modules register, such as sections, sound names and installers, and
 * answer a lookup without a match with null or false.
 */
#include "engine/level/registry.h"

#include <cxxabi.h>

#include <algorithm>

namespace eng {

std::string_view toString(ArgType type) {
    switch (type) {
        case ArgType::None: return "no argument";
        case ArgType::Bool: return "bool";
        case ArgType::Int: return "int";
        case ArgType::Float: return "float";
        case ArgType::String: return "string";
        case ArgType::Object: return "object";
    }
    return "?";
}

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (const FieldInfo& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

// base() puts inherited operations at the front of ops, so the search runs from the back: with a
// base "Open" at 0 and the type's own "Open" at 1, entry 1 is returned.
const OpInfo* TypeInfo::op(std::string_view n) const {
    // Later registrations (a derived type's own) win over inherited ones.
    for (auto it = ops.rbegin(); it != ops.rend(); ++it)
        if (it->name == n) return &*it;
    return nullptr;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::findByType(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// The match is on the component's exact class. A class that was not registered gives null even
// when its base class was.
const TypeInfo* TypeRegistry::infoOf(const Component& c) const { return findByType(typeid(c)); }

std::string TypeRegistry::typeNameOf(const Component& c) const {
    if (const TypeInfo* t = infoOf(c)) return t->name;
    int status = 0;
    // The demangled name is allocated with malloc, so it is copied into a std::string and then
    // released with free, which accepts null after a failure.
    char* dem = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && dem ? dem : typeid(c).name();
    std::free(dem);
    return name;
}

std::vector<const TypeInfo*> TypeRegistry::types() const {
    std::vector<const TypeInfo*> out;
    for (const auto& t : types_) out.push_back(t.get());
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
}

bool TypeRegistry::invoke(Component& c, std::string_view op, const Arg& arg, std::string* error) const {
    const TypeInfo* info = infoOf(c);
    // A non-null operation implies a non-null info, which the error text further down relies on.
    const OpInfo* o = info ? info->op(op) : nullptr;
    if (!o) {
        if (error) *error = typeNameOf(c) + " has no operation '" + std::string(op) + "'";
        return false;
    }
    // The conversion below works on this copy, so the caller's argument keeps its type. An int 3
    // becomes 3.0f for a float operation; a float for an int operation is refused.
    Arg a = arg;
    // An integer constant serves a float operation, as in the level files.
    if (o->arg == ArgType::Float && argTypeOf(a) == ArgType::Int) a = static_cast<float>(std::get<int>(a));
    // The types must match exactly because the stored call unpacks the value with std::get, which
    // throws on another alternative. An operation without a parameter also refuses any argument.
    if (argTypeOf(a) != o->arg) {
        if (error)
            *error = info->name + "." + o->name + " takes " + std::string(toString(o->arg)) + ", given " +
                     std::string(toString(argTypeOf(a)));
        return false;
    }
    o->call(c, a);
    return true;
}

int TypeRegistry::sendMessage(GameObject& o, std::string_view op, const Arg& arg) const {
    int n = 0;
    // Copy: an operation may add components.
    std::vector<Ref<Component>> comps;
    for (const auto& c : o.components()) comps.emplace_back(c.get());
    // Liveness is tested right before each call, since an earlier operation may have destroyed a
    // later component. Components added meanwhile do not get the message.
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (!c || c->destroyed()) continue;
        const TypeInfo* info = infoOf(*c);
        // No error string is passed, so a component that has the operation but refuses the
        // argument is left out of the count without a message.
        if (info && info->op(op) && invoke(*c, op, arg)) ++n;
    }
    return n;
}

const std::vector<std::pair<std::string, int>>* TypeRegistry::enumMembers(std::type_index type) const {
    auto it = enums_.find(type);
    return it == enums_.end() ? nullptr : &it->second;
}

void TypeRegistry::addSection(std::string key, SectionCheck check) { sections_[std::move(key)] = std::move(check); }

void TypeRegistry::addSoundField(std::string type, std::string field) {
    soundFields_.emplace(std::move(type), std::move(field));
}
void TypeRegistry::addSoundOp(std::string type, std::string op) { soundOps_.emplace(std::move(type), std::move(op)); }
void TypeRegistry::addSoundSectionKey(std::string section, std::string key) {
    soundSectionKeys_.emplace(std::move(section), std::move(key));
}

namespace {
// Tells whether the pair (a, b) or the wildcard pair ("*", b) is in the set. With ("*",
// "hitSound") registered, "hitSound" matches for any first name; the second name must be equal in
// both cases.
bool holds(const std::set<std::pair<std::string, std::string>, std::less<>>& set, std::string_view a,
           std::string_view b) {
    const auto has = [&](std::string_view first) {
        return std::any_of(set.begin(), set.end(), [&](const auto& p) { return p.first == first && p.second == b; });
    };
    return has(a) || has("*");
}
}  // namespace

bool TypeRegistry::soundField(std::string_view type, std::string_view field) const {
    return holds(soundFields_, type, field);
}
bool TypeRegistry::soundOp(std::string_view type, std::string_view op) const { return holds(soundOps_, type, op); }
bool TypeRegistry::soundSectionKey(std::string_view section, std::string_view key) const {
    return holds(soundSectionKeys_, section, key);
}

const TypeRegistry::SectionCheck* TypeRegistry::section(std::string_view key) const {
    auto it = sections_.find(key);
    return it == sections_.end() ? nullptr : &it->second;
}

const TypeRegistry::AssetType* TypeRegistry::assetType(std::string_view name) const {
    for (const AssetType& a : assets_)
        if (a.name == name) return &a;
    return nullptr;
}

const TypeRegistry::AssetType* TypeRegistry::assetType(std::type_index type) const {
    for (const AssetType& a : assets_)
        if (a.type == type) return &a;
    return nullptr;
}

void TypeRegistry::addSystemInstaller(std::function<void(World&)> install) {
    installers_.push_back(std::move(install));
}

// Installers run in the order they were registered.
void TypeRegistry::installSystems(World& world) const {
    for (const auto& i : installers_) i(world);
}

}  // namespace eng
