#pragma once
// GameObject: a named node of a scene with a tag, a layer, an active flag, a
// transform and components. Objects are created and destroyed through the
// World; destroy is deferred to the end of the frame.

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"

namespace eng {

class Scene;
class World;

class GameObject : public Trackable {
public:
    GameObject(World& world, std::uint32_t id, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);  // 0..31; others are clamped into range
    void setLayerRecursively(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }
    Scene* scene() const { return scene_; }
    std::uint32_t instanceId() const { return id_; }
    bool destroyed() const { return destroyed_; }
    // "Root/Child/Grandchild"
    std::string path() const;

    // ---- components ----
    template <class T, class... Args>
    T& addComponent(Args&&... args);
    // The first component that is a T (exact type or derived). Answers are
    // remembered per type until a component joins or leaves, so a lookup in
    // a frame costs a short scan of this object's past questions, not a
    // dynamic_cast per component.
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    // Depth first over this object and its descendants; inactive ones only
    // when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    // This object, then its ancestors.
    template <class T>
    T* getComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Whether one of its live components hears onBecameVisible / onBecameInvisible.
    bool hearsVisibility() const {
        for (const auto& c : components_)
            if (!c->destroyed_ && c->hearsVisibility()) return true;
        return false;
    }

    // ---- hierarchy shortcuts ----
    GameObject* parent() const;
    GameObject* child(std::string_view pathOrName) const;
    GameObject* childAt(std::size_t index) const;
    std::size_t childCount() const { return transform_.childCount(); }
    GameObject* findDeep(std::string_view name) const;
    void setParent(GameObject* parent, bool keepWorldPose = true);

private:
    friend class World;
    friend class Transform;
    void attach(std::unique_ptr<Component> component, std::uint8_t phases, int order);
    // The World calls it when a component leaves the list.
    void forgetLookups();
    template <class T>
    static const void* lookupKey() {
        static const char key = 0;
        return &key;
    }
    void parentChanged();
    std::size_t rootIndex() const;

    World* world_;
    std::uint32_t id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set when the object goes live
    bool live_ = false;               // false while its scene is still being built
    bool destroyed_ = false;
    bool destroyQueued_ = false;
    Scene* scene_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    // Past getComponent answers: the type asked for, the component found
    // (null for none) and the pointer as that type.
    struct Lookup {
        const void* type;
        Component* component;
        void* found;
    };
    mutable std::vector<Lookup> lookups_;
};

template <class T, class... Args>
T& GameObject::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    attach(std::move(owned), phasesOf<T>(), executionOrderOf<T>());
    return ref;
}

template <class T>
T* GameObject::getComponent() const {
    const void* key = lookupKey<T>();
    Lookup* entry = nullptr;
    for (Lookup& l : lookups_)
        if (l.type == key) {
            // A destroyed component stays listed until the end of the frame:
            // its answer is asked again.
            if (!l.component || !l.component->destroyed_) return static_cast<T*>(l.found);
            entry = &l;
            break;
        }
    Component* component = nullptr;
    T* found = nullptr;
    for (const auto& c : components_) {
        if (c->destroyed_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) {
            component = c.get();
            found = t;
            break;
        }
    }
    if (entry)
        *entry = Lookup{key, component, found};
    else
        lookups_.push_back(Lookup{key, component, found});
    return found;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (const Transform* c : transform_.children())
        if (T* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (T* t : getComponents<T>()) out.push_back(t);
    for (const Transform* c : transform_.children()) {
        auto sub = c->gameObject().getComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent())
        if (T* t = o->getComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}

}  // namespace eng
