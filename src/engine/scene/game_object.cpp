/*
 * Carries out the parts of a scene node and of Component that need the full World. Active and
 * enabled changes go to the World, parenting and child lookups to the transform, and sequences to
 * the World's scheduler. A component joins in attach, which links it to its object and drops the
 * remembered getComponent answers before the World hears of it.
 */
#include "engine/scene/game_object.h"

#include <algorithm>

#include "engine/level/registry.h"
#include "engine/scene/world.h"

namespace eng {

GameObject::GameObject(World& world, std::uint32_t id, std::string name)
    : world_(&world), id_(id), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setLayer(int layer) {
    const int clamped = std::clamp(layer, 0, 31);
    // The clamped value is compared, so asking for 40 on an object already in layer 31 wakes
    // nobody. The wake comes while layer_ still holds the old value.
    if (clamped != layer_) transform_.wakeWatcher();
    layer_ = clamped;
}

void GameObject::setLayerRecursively(int layer) {
    setLayer(layer);
    for (Transform* c : transform_.children()) c->gameObject().setLayerRecursively(layer);
}

void GameObject::setActive(bool active) { world_->setObjectActive(*this, active); }

std::string GameObject::path() const {
    std::string p = name_;
    // Builds from the leaf up: "Grandchild" becomes "Child/Grandchild", then
    // "Root/Child/Grandchild"; a root gives its bare name.
    for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
    return p;
}

void GameObject::attach(std::unique_ptr<Component> component, std::uint8_t phases, int order) {
    Component& c = *component;
    c.object_ = this;
    c.phases_ = phases;
    c.executionOrder_ = order;
    components_.push_back(std::move(component));
    // Has to come before the World is told: a remembered "none" for this type would otherwise keep
    // hiding the new component from getComponent.
    forgetLookups();
    world_->componentAttached(c);
}

// getComponent reads destroyed_ through the remembered pointer, so no answer may outlive its
// component.
void GameObject::forgetLookups() {
    lookups_.clear();
    world_->structureChanged();
}

GameObject* GameObject::parent() const {
    return transform_.parent() ? &transform_.parent()->gameObject() : nullptr;
}

GameObject* GameObject::child(std::string_view pathOrName) const {
    Transform* t = transform_.find(pathOrName);
    return t ? &t->gameObject() : nullptr;
}

GameObject* GameObject::childAt(std::size_t index) const {
    Transform* t = transform_.child(index);
    return t ? &t->gameObject() : nullptr;
}

GameObject* GameObject::findDeep(std::string_view name) const {
    Transform* t = transform_.findDeep(name);
    return t ? &t->gameObject() : nullptr;
}

void GameObject::setParent(GameObject* parent, bool keepWorldPose) {
    transform_.setParent(parent ? &parent->transform_ : nullptr, keepWorldPose);
}

void GameObject::parentChanged() {
    world_->structureChanged();
    world_->objectReparented(*this);
}

// Counts linked roots only, since roots() sweeps out nulls first: in {A, null, B}, B has index 1.
// Gives 0 without a scene, and the number of roots for an object that isn't one of them.
std::size_t GameObject::rootIndex() const {
    if (!scene_) return 0;
    const auto& roots = scene_->roots();
    auto it = std::find(roots.begin(), roots.end(), this);
    return static_cast<std::size_t>(it - roots.begin());
}

// ---- Component members that need the full World ----------------------------

Transform& Component::transform() const { return object_->transform(); }
// object_ is set in attach, after the constructor has run, so these accessors aren't for
// constructors.
World& Component::world() const { return object_->world(); }
Log& Component::log() const { return object_->world().log(); }
Scheduler& Component::scheduler() const { return object_->world().scheduler(); }

std::string Component::typeName() const { return object_->world().registry().typeNameOf(*this); }

void Component::setEnabled(bool enabled) { object_->world().setComponentEnabled(*this, enabled); }

bool Component::isActiveAndEnabled() const { return !destroyed_ && enabled_ && object_->activeInHierarchy(); }

// Gives an empty handle for an empty sequence or an inactive object; enabled_ isn't asked.
SequenceHandle Component::startSequence(std::string name, Sequence sequence) {
    return scheduler().start(*this, std::move(name), std::move(sequence));
}
void Component::stopSequence(std::string_view name) { scheduler().stop(*this, name); }
// Ids are matched without regard to owner, so this can stop another component's sequence.
void Component::stopSequence(SequenceHandle handle) { scheduler().stop(handle); }
void Component::stopAllSequences() { scheduler().stopAll(*this); }
bool Component::isSequenceRunning(std::string_view name) const { return scheduler().isRunning(*this, name); }
bool Component::isSequenceRunning(SequenceHandle handle) const { return scheduler().isRunning(handle); }
void Component::cancelInvokes() { scheduler().cancel(*this); }
bool Component::isInvoking() const { return scheduler().isInvoking(*this); }

}  // namespace eng
