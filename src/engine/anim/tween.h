#pragma once
// Tweens: values and objects moved over time with an ease, on scaled time
// unless asked otherwise, advanced in the animate phase. A tween owned by an
// object waits while the object is inactive and dies with it (without its
// completion). The completion callback runs once, when the tween reaches its
// end; looping tweens never complete.
//
//   auto& tw = Tweens::of(world());
//   tw.moveAlongPath(gameObject(), "Tubo1A", {.duration = 1, .ease = Ease::EaseInOutSine,
//                                             .onComplete = [this] { Lolazo(); }});
//   tw.pause(gameObject()); tw.resume(gameObject());
//
// Named paths are TweenPath components in the scene. An object moving along
// a path first runs from where it stands to the path's first node (unless
// moveToPath is off), then through every node on a Catmull-Rom curve, the
// progress spread evenly over the curve's segments.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/ease.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/level/event.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {

class World;
class GameObject;

enum class TweenLoop { None, Loop, PingPong };

struct TweenOptions {
    float duration = 1;
    Ease ease = Ease::Linear;
    float delay = 0;
    TweenLoop loop = TweenLoop::None;
    bool ignoreTimeScale = false;
    std::function<void()> onComplete;
};

struct PathOptions {
    bool moveToPath = true;    // start with a stretch from the object's position
    bool orientToPath = false; // face along the path as it moves
};

class Tweens;

class TweenHandle {
public:
    TweenHandle() = default;
    bool active() const;   // exists and has not completed or been killed
    bool paused() const;
    void pause() const;
    void resume() const;
    void kill() const;     // no completion
    std::uint32_t id() const { return id_; }

private:
    friend class Tweens;
    TweenHandle(Tweens* owner, std::uint32_t id) : owner_(owner), id_(id) {}
    Tweens* owner_ = nullptr;
    std::uint32_t id_ = 0;
};

class Tweens {
public:
    Tweens() = default;
    static Tweens& of(World& world);

    // Calls `apply` with the eased value each step, ending exactly on `to`.
    TweenHandle value(float from, float to, TweenOptions options, std::function<void(float)> apply,
                      GameObject* owner = nullptr);
    TweenHandle value(const Vec3& from, const Vec3& to, TweenOptions options, std::function<void(const Vec3&)> apply,
                      GameObject* owner = nullptr);
    TweenHandle moveTo(GameObject& object, const Vec3& target, TweenOptions options, bool local = false);
    TweenHandle rotateTo(GameObject& object, const Quat& target, TweenOptions options);
    TweenHandle scaleTo(GameObject& object, const Vec3& target, TweenOptions options);
    // Along the named TweenPath; an invalid handle and a log line when there is none.
    TweenHandle moveAlongPath(GameObject& object, std::string_view pathName, TweenOptions options,
                              PathOptions path = {});
    TweenHandle moveAlongPath(GameObject& object, std::vector<Vec3> nodes, TweenOptions options,
                              PathOptions path = {});

    // Every tween owned by the object.
    void pause(GameObject& object);
    void resume(GameObject& object);
    void stop(GameObject& object);
    std::size_t count(const GameObject& object) const;
    std::size_t count() const { return tweens_.size(); }

    void advance(float scaledDt, float unscaledDt);

    // Point on a Catmull-Rom curve through `nodes` (ends extended), t in [0, 1].
    static Vec3 pointOnPath(const std::vector<Vec3>& nodes, float t);

private:
    friend class TweenHandle;
    struct Tween {
        std::uint32_t id = 0;
        Ref<GameObject> owner;
        bool owned = false;
        TweenOptions options;
        std::function<void(float)> step;  // eased progress 0..1 (beyond for overshooting eases)
        float elapsed = 0;
        float delayLeft = 0;
        bool paused = false;
        bool forward = true;
        bool done = false;
    };
    TweenHandle add(Tween t);
    // A tween of one property of an object's transform, which reads its
    // start value at its first step (after any delay) and mixes toward `target`.
    template <class V, class Get, class Set, class Mix>
    TweenHandle transformTween(GameObject& object, const V& target, TweenOptions options, Get get, Set set, Mix mix);
    Tween* find(std::uint32_t id);
    const Tween* find(std::uint32_t id) const;

    friend class AnimationSystem;
    World* world_ = nullptr;
    std::map<std::uint32_t, Tween> tweens_;  // by id: creation order
    std::uint32_t next_ = 1;
};

// A named path for tweens: nodes in world space.
class TweenPath : public Component {
public:
    static void describe(TypeBuilder<TweenPath>& t);
    void onEnable() override;
    void onDisable() override;

    std::string pathName;
    std::vector<Vec3> nodes;
};

// Moves its object along a named path when told to: a tween for level files.
class PathMover : public Component {
public:
    static void describe(TypeBuilder<PathMover>& t);
    float duration = 1;
    Ease ease = Ease::Linear;
    bool moveToPath = true;
    bool orientToPath = false;
    Event onComplete;

    void MoveAlong(const std::string& pathName);
    void Pause();
    void Resume();
    void Stop();

private:
    TweenHandle handle_;
};

}  // namespace eng
