#pragma once
// AnimationSystem: advances everything that animates, in the world's
// animate phase (after the per-frame updates, timed calls and sequences,
// before the late updates), in this order:
//   1 animators (state machines, animation events, the IK pass)
//   2 clip players
//   3 timeline directors (signals, activation, animation clips)
//   4 tweens
//   5 camera brains, last, so they see the virtual cameras timelines switched
// Within each kind, components run in creation order. Scaled frame time,
// except for those set to unscaled time.

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/system.h"

namespace eng {

class Animator;
class ClipPlayer;
class TimelineDirector;
class CameraBrain;
class VirtualCamera;
class TweenPath;
class Tweens;

// Components of one kind, kept in creation order; entries of destroyed
// components fall out as they are met.
template <class T>
class Roster {
public:
    void add(T& c) {
        remove(c);
        auto pos = std::upper_bound(items_.begin(), items_.end(), c.instanceId(),
                                    [](std::uint32_t id, const Entry& e) { return id < e.id; });
        items_.insert(pos, {c.instanceId(), Ref<T>(&c)});
    }
    void remove(T& c) {
        std::erase_if(items_, [&](const Entry& e) { return e.id == c.instanceId() || !e.ref; });
    }
    // Safe to walk while hooks add or remove members.
    std::vector<T*> snapshot() {
        std::vector<T*> out;
        snapshotInto(out);
        return out;
    }
    // The same into a list the caller keeps, so a frame allocates nothing.
    void snapshotInto(std::vector<T*>& out) {
        std::erase_if(items_, [](const Entry& e) { return !e.ref; });
        out.clear();
        for (const Entry& e : items_) out.push_back(e.ref.get());
    }
    bool contains(const T& c) const {
        for (const Entry& e : items_)
            if (e.ref.get() == &c) return true;
        return false;
    }
    std::size_t size() const { return items_.size(); }

private:
    struct Entry {
        std::uint32_t id;
        Ref<T> ref;
    };
    std::vector<Entry> items_;
};

class AnimationSystem : public WorldSystem {
public:
    AnimationSystem();
    ~AnimationSystem() override;
    // After navigation agents, which move first in the animate phase.
    int order() const override { return 100; }
    void animate(World& world, float dt) override;
    void sceneUnloading(World& world, Scene& scene) override;

    // Null for worlds built without systems (the validator's).
    static AnimationSystem* of(const World& world);

    Roster<Animator> animators;
    Roster<ClipPlayer> clipPlayers;
    Roster<TimelineDirector> directors;
    Roster<CameraBrain> brains;
    Roster<VirtualCamera> virtualCameras;
    Roster<TweenPath> paths;

    Tweens& tweens() { return *tweens_; }
    // The enabled path with that name (case-insensitive), or null.
    TweenPath* findPath(std::string_view name);
    // Grows each time a virtual camera is enabled: equal priorities go to the latest.
    std::uint64_t nextActivation() { return ++activations_; }

private:
    std::unique_ptr<Tweens> tweens_;
    std::uint64_t activations_ = 0;
    // The animate phase's snapshots, kept for their storage.
    std::vector<Animator*> animatorsNow_;
    std::vector<ClipPlayer*> clipPlayersNow_;
    std::vector<TimelineDirector*> directorsNow_;
    std::vector<CameraBrain*> brainsNow_;
};

}  // namespace eng
