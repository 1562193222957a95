#pragma once
// Transform: an object's local pose and its place in the hierarchy.
// World values (matrix, rotation, scale) are kept until the transform or one
// of its ancestors changes: a change marks the subtree below it stale, and
// the next query computes again from the parent down, so a still hierarchy
// answers without walking its chain. Writing the pose a transform already
// has (bit for bit) is no change.

#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace eng {

class GameObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // ---- local pose ----
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return toEuler(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(fromEuler(degrees)); }

    // ---- world pose ----
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    void setPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 eulerAngles() const { return toEuler(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(fromEuler(degrees)); }
    Vec3 forward() const;
    Vec3 right() const;
    Vec3 up() const;
    Mat4 localToWorld() const;
    Mat4 worldToLocal() const;
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const;  // rotation only
    Vec3 inverseTransformDirection(const Vec3& world) const;

    void translate(const Vec3& delta, Space space = Space::Self);
    void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void lookAt(const Vec3& worldPoint, const Vec3& worldUp = axis::up);

    // ---- hierarchy ----
    Transform* parent() const { return parent_; }
    Transform& root();
    // keepWorldPose: the object stays where it is in the world (the default);
    // otherwise its local pose is kept under the new parent.
    void setParent(Transform* parent, bool keepWorldPose = true);
    std::size_t childCount() const { return children_.size(); }
    Transform* child(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    const std::vector<Transform*>& children() const { return children_; }
    // A direct child by name, or a path of names ("Canvas/Panel/Button").
    // "." is this transform and ".." its parent.
    Transform* find(std::string_view path) const;
    // The first descendant with that name, depth first.
    Transform* findDeep(std::string_view name) const;
    std::size_t siblingIndex() const;
    void setSiblingIndex(std::size_t index);
    bool isChildOf(const Transform& ancestor) const;

    // Grows on every change of this transform's local pose.
    std::uint32_t version() const { return version_; }
    // Changes whenever the world pose may have: this transform's or an
    // ancestor's pose, or its parent.
    std::uint64_t worldStamp() const {
        if (worldStale_) refresh();
        return worldStamp_;
    }
    // Asks to hear of the next change of the world pose (or of the object's
    // layer): the World then lists the object once for whoever watches (see
    // World::takePoseWoken). The physics watches the colliders it stopped
    // looking at.
    void watchPose() const {
        if (worldStale_) refresh();
        watched_ = true;
    }
    void wakeWatcher() const;

private:
    friend class GameObject;
    friend class World;
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    std::uint32_t version_ = 0;

    void poseChanged();  // marks this subtree's world values stale
    void refresh() const;
    // Stale implies every descendant is stale too: a refresh always
    // refreshes the parent first.
    mutable bool worldStale_ = true;
    mutable bool watched_ = false;
    mutable Mat4 world_{1.0f};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1, 1, 1};
    mutable std::uint64_t worldStamp_ = 0;
};

}  // namespace eng
