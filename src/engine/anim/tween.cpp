/*
 * Runs timed changes of values, transforms and path positions, held in one table by id. Starting a
 * tween stores a step function and returns a handle that looks its id up on each call. The advance
 * method turns elapsed time into progress, eases it, calls the step and finishes the tween.
 * Killing only marks a tween as done; erasing is left to advance, so steps and callbacks may start
 * or end tweens while it runs. PathMover drives the same table from scene data, finding enabled
 * TweenPath components by name.
 */
#include "engine/anim/tween.h"

#include <cmath>
#include <memory>
#include <optional>

#include "engine/anim/animation_system.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace eng {

// ---- handles ---------------------------------------------------------------------

bool TweenHandle::active() const {
    // A missing id means the tween has finished and been erased, so it reads as not active, just
    // like one marked done.
    const auto* t = owner_ ? owner_->find(id_) : nullptr;
    return t && !t->done;
}

bool TweenHandle::paused() const {
    const auto* t = owner_ ? owner_->find(id_) : nullptr;
    return t && t->paused;
}

void TweenHandle::pause() const {
    if (auto* t = owner_ ? owner_->find(id_) : nullptr) t->paused = true;
}

void TweenHandle::resume() const {
    if (auto* t = owner_ ? owner_->find(id_) : nullptr) t->paused = false;
}

// Values already applied stay as they are, and onComplete does not run.
void TweenHandle::kill() const {
    if (auto* t = owner_ ? owner_->find(id_) : nullptr) t->done = true;
}

// ---- tweens --------------------------------------------------------------------------

Tweens& Tweens::of(World& world) {
    // The animation system is created on first use. The world is stored on each call because the
    // lookup of paths by name needs it.
    AnimationSystem* sys = AnimationSystem::of(world);
    if (!sys) sys = &world.addSystem<AnimationSystem>();
    Tweens& t = sys->tweens();
    t.world_ = &world;
    return t;
}

Tweens::Tween* Tweens::find(std::uint32_t id) {
    auto it = tweens_.find(id);
    return it == tweens_.end() ? nullptr : &it->second;
}

const Tweens::Tween* Tweens::find(std::uint32_t id) const {
    auto it = tweens_.find(id);
    return it == tweens_.end() ? nullptr : &it->second;
}

// A negative delay counts as zero. The options are kept unchanged, and delayLeft is what counts
// down.
TweenHandle Tweens::add(Tween t) {
    t.id = next_++;
    t.delayLeft = std::max(0.0f, t.options.delay);
    const std::uint32_t id = t.id;
    tweens_.emplace(id, std::move(t));
    return TweenHandle(this, id);
}

TweenHandle Tweens::value(float from, float to, TweenOptions options, std::function<void(float)> apply,
                          GameObject* owner) {
    Tween t;
    t.options = std::move(options);
    t.owner = Ref<GameObject>(owner);
    // Recorded apart from the reference, which is empty both when no owner was given and when the
    // owner is gone. Only the second case ends the tween.
    t.owned = owner != nullptr;
    t.step = [from, to, apply = std::move(apply)](float p) { apply(from + (to - from) * p); };
    return add(std::move(t));
}

TweenHandle Tweens::value(const Vec3& from, const Vec3& to, TweenOptions options,
                          std::function<void(const Vec3&)> apply, GameObject* owner) {
    Tween t;
    t.options = std::move(options);
    t.owner = Ref<GameObject>(owner);
    t.owned = owner != nullptr;
    t.step = [from, to, apply = std::move(apply)](float p) { apply(from + (to - from) * p); };
    return add(std::move(t));
}

// Shared by move, rotate and scale: get reads the start value, mix blends it with the target, and
// set writes the result.
template <class V, class Get, class Set, class Mix>
TweenHandle Tweens::transformTween(GameObject& object, const V& target, TweenOptions options, Get get, Set set,
                                   Mix mix) {
    Tween t;
    t.options = std::move(options);
    t.owner = Ref<GameObject>(&object);
    t.owned = true;
    Ref<GameObject> ref(&object);
    // Shared rather than captured by value because advance calls a copy of the step; a start
    // stored inside that copy would be lost after the call.
    auto start = std::make_shared<std::optional<V>>();
    t.step = [ref, target, start, get, set, mix](float p) {
        GameObject* o = ref.get();
        if (!o) return;
        Transform& tr = o->transform();
        // The start is read on the first step, after any delay, so the object moves from where it
        // is then and not from where it was when the tween was made.
        if (!*start) *start = get(tr);
        set(tr, mix(**start, target, p));
    };
    return add(std::move(t));
}

// The local flag picks both the getter and the setter, so start and target are in the same space.
TweenHandle Tweens::moveTo(GameObject& object, const Vec3& target, TweenOptions options, bool local) {
    return transformTween(
        object, target, std::move(options),
        [local](const Transform& tr) { return local ? tr.localPosition() : tr.position(); },
        [local](Transform& tr, const Vec3& at) {
            if (local)
                tr.setLocalPosition(at);
            else
                tr.setPosition(at);
        },
        [](const Vec3& a, const Vec3& b, float p) { return a + (b - a) * p; });
}

TweenHandle Tweens::rotateTo(GameObject& object, const Quat& target, TweenOptions options) {
    return transformTween(
        object, target, std::move(options), [](const Transform& tr) { return tr.rotation(); },
        [](Transform& tr, const Quat& q) { tr.setRotation(q); },
        [](const Quat& a, const Quat& b, float p) { return glm::normalize(glm::slerp(a, b, p)); });
}

TweenHandle Tweens::scaleTo(GameObject& object, const Vec3& target, TweenOptions options) {
    return transformTween(
        object, target, std::move(options), [](const Transform& tr) { return tr.localScale(); },
        [](Transform& tr, const Vec3& s) { tr.setLocalScale(s); },
        [](const Vec3& a, const Vec3& b, float p) { return a + (b - a) * p; });
}

TweenHandle Tweens::moveAlongPath(GameObject& object, std::string_view pathName, TweenOptions options,
                                  PathOptions path) {
    AnimationSystem* sys = world_ ? AnimationSystem::of(*world_) : nullptr;
    TweenPath* p = sys ? sys->findPath(pathName) : nullptr;
    if (!p || p->nodes.empty()) {
        object.world().log().warning("Tweens: no path named '" + std::string(pathName) + "' to move '" +
                                     object.path() + "' along");
        return {};
    }
    // The nodes are copied, so later changes to the path component do not affect a move under way.
    return moveAlongPath(object, p->nodes, std::move(options), path);
}

TweenHandle Tweens::moveAlongPath(GameObject& object, std::vector<Vec3> nodes, TweenOptions options,
                                  PathOptions path) {
    if (nodes.empty()) return {};
    Tween t;
    t.options = std::move(options);
    t.owner = Ref<GameObject>(&object);
    t.owned = true;
    Ref<GameObject> ref(&object);
    auto points = std::make_shared<std::optional<std::vector<Vec3>>>();
    t.step = [ref, nodes = std::move(nodes), path, points](float p) {
        GameObject* o = ref.get();
        if (!o) return;
        Transform& tr = o->transform();
        if (!*points) {
            std::vector<Vec3> pts;
            // The current position becomes the first node, so the object travels to the path
            // instead of jumping to its start.
            if (path.moveToPath) pts.push_back(tr.position());
            pts.insert(pts.end(), nodes.begin(), nodes.end());
            *points = std::move(pts);
        }
        // Progress is clamped because an ease may leave 0 to 1, and the path has no points beyond
        // its ends.
        const float u = p < 0 ? 0.0f : (p > 1 ? 1.0f : p);
        const Vec3 at = pointOnPath(**points, u);
        if (path.orientToPath) {
            // The facing comes from a point slightly further on. At the very end nothing lies
            // ahead, so the last hundredth of the path gives it.
            const Vec3 ahead = pointOnPath(**points, std::min(1.0f, u + 0.01f));
            const Vec3 dir = u < 1 ? ahead - at : at - pointOnPath(**points, 0.99f);
            // Coinciding points give no direction, as on a path of one node, so the rotation is
            // left alone.
            if (glm::dot(dir, dir) > 1e-12f) tr.setRotation(lookRotation(dir));
        }
        tr.setPosition(at);
    };
    return add(std::move(t));
}

// A Catmull-Rom curve that passes through each node. Sections take equal shares of t whatever
// their length, so widely spaced nodes are crossed faster.
Vec3 Tweens::pointOnPath(const std::vector<Vec3>& nodes, float t) {
    if (nodes.empty()) return Vec3(0);
    if (nodes.size() == 1) return nodes.front();
    std::vector<Vec3> pts;
    pts.reserve(nodes.size() + 2);
    // Each section needs a neighbour on both sides, so an extra point is mirrored beyond each end.
    pts.push_back(nodes[0] + (nodes[0] - nodes[1]));
    pts.insert(pts.end(), nodes.begin(), nodes.end());
    const std::size_t n = nodes.size();
    pts.push_back(nodes[n - 1] + (nodes[n - 1] - nodes[n - 2]));
    const int sections = static_cast<int>(pts.size()) - 3;
    t = t < 0 ? 0.0f : (t > 1 ? 1.0f : t);
    // With three nodes there are two sections: t = 0.75 gives 1.5, so section 1 at u = 0.5. At t =
    // 1 the floor would give section 2, which does not exist; the limit keeps section 1 with u =
    // 1, the last node.
    const int cur = std::min(static_cast<int>(std::floor(t * static_cast<float>(sections))), sections - 1);
    const float u = t * static_cast<float>(sections) - static_cast<float>(cur);
    const Vec3& a = pts[static_cast<std::size_t>(cur)];
    const Vec3& b = pts[static_cast<std::size_t>(cur) + 1];
    const Vec3& c = pts[static_cast<std::size_t>(cur) + 2];
    const Vec3& d = pts[static_cast<std::size_t>(cur) + 3];
    return 0.5f * ((-a + 3.0f * b - 3.0f * c + d) * (u * u * u) + (2.0f * a - 5.0f * b + 4.0f * c - d) * (u * u) +
                   (-a + c) * u + 2.0f * b);
}

void Tweens::pause(GameObject& object) {
    for (auto& [id, t] : tweens_)
        if (t.owned && t.owner.get() == &object) t.paused = true;
}

void Tweens::resume(GameObject& object) {
    for (auto& [id, t] : tweens_)
        if (t.owned && t.owner.get() == &object) t.paused = false;
}

// Also ends value tweens that were given this object as owner. Their onComplete does not run.
void Tweens::stop(GameObject& object) {
    for (auto& [id, t] : tweens_)
        if (t.owned && t.owner.get() == &object) t.done = true;
}

// Paused and delayed tweens count too.
std::size_t Tweens::count(const GameObject& object) const {
    std::size_t n = 0;
    for (const auto& [id, t] : tweens_)
        if (!t.done && t.owned && t.owner.get() == &object) ++n;
    return n;
}

void Tweens::advance(float scaledDt, float unscaledDt) {
    // Working from a list of ids lets callbacks change the table during the loop. Tweens added
    // meanwhile first run on the next call.
    std::vector<std::uint32_t> ids;
    ids.reserve(tweens_.size());
    for (const auto& [id, t] : tweens_) ids.push_back(id);
    for (std::uint32_t id : ids) {
        Tween* t = find(id);
        if (!t) continue;
        if (t->done || (t->owned && !t->owner)) {
            tweens_.erase(id);
            continue;
        }
        // An inactive owner freezes the tween, its delay included, until it is active again.
        if (t->paused || (t->owned && !t->owner->activeInHierarchy())) continue;
        float dt = t->options.ignoreTimeScale ? unscaledDt : scaledDt;
        if (dt <= 0) continue;
        if (t->delayLeft > 0) {
            t->delayLeft -= dt;
            if (t->delayLeft > 0) continue;
            // Time left over from the delay goes into the tween: 0.1 s of delay and a 0.25 s frame
            // give 0.15 s of play.
            dt = -t->delayLeft;
            t->delayLeft = 0;
        }
        t->elapsed += dt;
        const float duration = t->options.duration;
        // With no duration, progress is 1 at once. An unlooped tween then finishes on this step,
        // while a looping one keeps applying its end value until killed.
        float p = duration > 0 ? t->elapsed / duration : 1.0f;
        bool finished = false;
        switch (t->options.loop) {
            case TweenLoop::None:
                if (p >= 1) {
                    p = 1;
                    finished = true;
                }
                break;
            case TweenLoop::Loop:
                if (duration <= 0) break;
                // With a duration of 2, an elapsed time of 5 leaves 1, so progress is 0.5.
                p = std::fmod(t->elapsed, duration) / duration;
                break;
            case TweenLoop::PingPong: {
                if (duration <= 0) break;
                const float cycles = t->elapsed / duration;
                const float whole = std::floor(cycles);
                p = cycles - whole;
                // Odd passes run backwards: with a duration of 2, an elapsed time of 2.5 is 1.25
                // passes, so 0.25 becomes 0.75.
                if (static_cast<long>(whole) % 2 == 1) p = 1 - p;
                break;
            }
        }
        const auto step = t->step;  // the tween may be killed, or others added, while it runs
        step(applyEase(t->options.ease, p));
        // The step may have changed the table, so the old pointer is not reused.
        t = find(id);
        if (!t) continue;
        // A kill made during the last step suppresses onComplete.
        if (finished && !t->done) {
            t->done = true;
            // The callback is moved out and the entry erased first, so it outlives its tween and
            // the handle already reads as inactive when it runs.
            auto done = std::move(t->options.onComplete);
            tweens_.erase(id);
            if (done) done();
        }
    }
}

// ---- components --------------------------------------------------------------------------

void TweenPath::describe(TypeBuilder<TweenPath>& t) {
    t.field("pathName", &TweenPath::pathName).field("nodes", &TweenPath::nodes);
}

// A path can be found by name only while it is enabled.
void TweenPath::onEnable() {
    if (auto* sys = AnimationSystem::of(world())) sys->paths.add(*this);
}

void TweenPath::onDisable() {
    if (auto* sys = AnimationSystem::of(world())) sys->paths.remove(*this);
}

void PathMover::describe(TypeBuilder<PathMover>& t) {
    t.field("duration", &PathMover::duration)
        .field("ease", &PathMover::ease)
        .field("moveToPath", &PathMover::moveToPath)
        .field("orientToPath", &PathMover::orientToPath)
        .field("onComplete", &PathMover::onComplete)
        .op("MoveAlong", &PathMover::MoveAlong)
        .op("Pause", &PathMover::Pause)
        .op("Resume", &PathMover::Resume)
        .op("Stop", &PathMover::Stop);
}

void PathMover::MoveAlong(const std::string& pathName) {
    // A new move replaces the one under way, whose onComplete is not invoked.
    handle_.kill();
    TweenOptions o;
    o.duration = duration;
    o.ease = ease;
    // The component may be gone before the move ends, so the callback holds a reference that it
    // checks.
    Ref<PathMover> self(this);
    o.onComplete = [self] {
        if (PathMover* m = self.get()) m->onComplete.invoke();
    };
    handle_ = Tweens::of(world()).moveAlongPath(gameObject(), pathName, std::move(o), {moveToPath, orientToPath});
}

void PathMover::Pause() { handle_.pause(); }
void PathMover::Resume() { handle_.resume(); }
void PathMover::Stop() { handle_.kill(); }

}  // namespace eng
