/*
 * Keeps each object's local pose and works out its world pose only when asked. A local setter that
 * changes a bit raises version_ and calls poseChanged, which marks the subtree stale and wakes
 * watchers; the next world query runs refresh, which brings stale ancestors up to date before
 * caching matrix, rotation, scale and stamp. World-space setters convert into the parent's space
 * and end in the local setters, so change detection sits in one place. setParent relinks both
 * sides, marks the pose changed and then notifies the owner.
 */
#include "engine/scene/transform.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace eng {

namespace {
// Game code writes the pose it computed every frame, most often the one it
// wrote last time: such a write changes nothing, so it must not mark the
// subtree stale nor wake what watches it. Compared bit for bit, so a -0 or
// a NaN still lands as written.
template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void Transform::setLocalPosition(const Vec3& p) {
    if (sameBits(p, localPosition_)) return;
    localPosition_ = p;
    ++version_;
    poseChanged();
}
void Transform::setLocalRotation(const Quat& q) {
    // Compared after normalizing, because the stored value is normalized: a raw, longer copy of
    // the same rotation would otherwise count as a change on each write.
    const Quat n = glm::normalize(q);
    if (sameBits(n, localRotation_)) return;
    localRotation_ = n;
    ++version_;
    poseChanged();
}
void Transform::setLocalScale(const Vec3& s) {
    if (sameBits(s, localScale_)) return;
    localScale_ = s;
    ++version_;
    poseChanged();
}

void Transform::poseChanged() {
    if (worldStale_) return;  // its subtree is stale already
    worldStale_ = true;
    // watchPose refreshes before it sets the flag, so a watched transform is not stale and the
    // early return above cannot swallow its wake.
    wakeWatcher();
    for (Transform* c : children_) c->poseChanged();
}

void Transform::wakeWatcher() const {
    if (!watched_) return;
    // Cleared before the World hears of it: one watchPose call gives at most one wake, and the
    // watcher must ask again.
    watched_ = false;
    owner_->world().poseWoken(*owner_);
}

void Transform::refresh() const {
    // The same sums as walking the chain on each query, so the answers do
    // not change by a bit.
    const Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                       glm::scale(Mat4(1.0f), localScale_);
    // The stamp chains the parent's stamp, this version and this address, so a change anywhere up
    // the chain carries down. A root starts from the constant instead.
    std::uint64_t h = 1469598103934665603ull;
    if (parent_) {
        if (parent_->worldStale_) parent_->refresh();
        world_ = parent_->world_ * local;
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
        // Multiplied axis by axis: parent 2 and local 3 give 6. Rotations in between are not taken
        // into account.
        worldScale_ = parent_->worldScale_ * localScale_;
        h = parent_->worldStamp_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    h = (h ^ version_) * 1099511628211ull;
    h = (h ^ static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(this))) * 1099511628211ull;
    worldStamp_ = h;
    worldStale_ = false;
}

Mat4 Transform::localToWorld() const {
    if (worldStale_) refresh();
    return world_;
}

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

// Needs only the parent's matrix, so a stale transform stays stale here and its own refresh is put
// off.
Vec3 Transform::position() const {
    return parent_ ? Vec3(parent_->localToWorld() * Vec4(localPosition_, 1.0f)) : localPosition_;
}

Quat Transform::rotation() const {
    if (worldStale_) refresh();
    return worldRotation_;
}

Vec3 Transform::lossyScale() const {
    if (worldStale_) refresh();
    return worldScale_;
}

void Transform::setPosition(const Vec3& p) {
    setLocalPosition(parent_ ? Vec3(parent_->worldToLocal() * Vec4(p, 1.0f)) : p);
}

// Takes the parent's rotation out from the left: under a parent turned 90 degrees, a world turn of
// 120 about the same axis is stored as 30.
void Transform::setRotation(const Quat& q) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
    setPosition(p);
    setRotation(q);
}

Vec3 Transform::forward() const { return rotation() * axis::forward; }
Vec3 Transform::right() const { return rotation() * axis::right; }
Vec3 Transform::up() const { return rotation() * axis::up; }

Vec3 Transform::transformPoint(const Vec3& local) const { return Vec3(localToWorld() * Vec4(local, 1.0f)); }
Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    return Vec3(worldToLocal() * Vec4(world, 1.0f));
}
Vec3 Transform::transformDirection(const Vec3& local) const { return rotation() * local; }
Vec3 Transform::inverseTransformDirection(const Vec3& world) const {
    return glm::inverse(rotation()) * world;
}

void Transform::translate(const Vec3& delta, Space space) {
    if (space == Space::World)
        setPosition(position() + delta);
    else
        setPosition(position() + transformDirection(delta));
}

// Self multiplies on the right, turning about the object's own axes; World multiplies on the left,
// turning about the world's.
void Transform::rotate(const Vec3& eulerDegrees, Space space) {
    const Quat r = fromEuler(eulerDegrees);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void Transform::lookAt(const Vec3& worldPoint, const Vec3& worldUp) {
    const Vec3 dir = worldPoint - position();
    // A target this close gives no usable direction, so the rotation is kept.
    if (glm::length(dir) < 1e-6f) return;
    setRotation(lookRotation(dir, worldUp));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

void Transform::setParent(Transform* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    // Refuse cycles: parenting under one's own descendant would loop forever.
    if (parent && (parent == this || parent->isChildOf(*this))) return;
    // Read before relinking, while the old parent still defines the world pose.
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorldPose) {
        setPosition(wp);
        setRotation(wr);
        // Divides the parent's scale out: world 6 under parent 2 stores 3. An axis where the
        // parent's scale is 0 keeps the world value, avoiding a division by zero.
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0f);
        setLocalScale(Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                           ps.z != 0 ? ws.z / ps.z : ws.z));
    }
    // Raised even if the local pose is bitwise unchanged, since the same local pose means another
    // world pose under a new parent.
    ++version_;
    poseChanged();
    owner_->parentChanged();
}

Transform* Transform::find(std::string_view path) const {
    const Transform* t = this;
    // Empty parts are skipped, so "A//B" equals "A/B" and an empty path returns this transform.
    // ".." above a root gives null and ends the walk.
    while (!path.empty() && t) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            t = t->parent_;
            continue;
        }
        const Transform* next = nullptr;
        // The first child of that name is taken for good: if the rest of the path fails below it,
        // a later namesake is not tried.
        for (const Transform* c : t->children_)
            if (c->owner_->name() == part) {
                next = c;
                break;
            }
        t = next;
    }
    return const_cast<Transform*>(t);
}

// Checks all direct children before descending, so a direct child wins over a namesake inside an
// earlier sibling.
Transform* Transform::findDeep(std::string_view name) const {
    for (Transform* c : children_)
        if (c->owner_->name() == name) return c;
    for (Transform* c : children_)
        if (Transform* f = c->findDeep(name)) return f;
    return nullptr;
}

std::size_t Transform::siblingIndex() const {
    if (!parent_) return owner_->rootIndex();
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<std::size_t>(it - parent_->children_.begin());
}

// The index counts the list without this transform: in A, B, C, moving A to 1 gives B, A, C.
// Larger values mean the end, and roots are left alone.
void Transform::setSiblingIndex(std::size_t index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    std::erase(siblings, this);
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), this);
}

// A transform is not its own child, which is why setParent tests for itself separately.
bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = parent_; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

}  // namespace eng
