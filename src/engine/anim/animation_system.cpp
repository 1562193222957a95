/*
 * Drives one frame of animation by walking a snapshot of each kind of component. Each snapshot is
 * taken just before its walk, so a component that an earlier kind enables still runs this frame,
 * while one added to the list being walked waits for the next. The enabled check is made at each
 * component's turn, so one switched off by a predecessor is skipped.
 */
#include "engine/anim/animation_system.h"

#include <cctype>

#include "engine/anim/animator.h"
#include "engine/anim/camera_rig.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/timeline.h"
#include "engine/anim/tween.h"
#include "engine/scene/world.h"

namespace eng {

AnimationSystem::AnimationSystem() : tweens_(std::make_unique<Tweens>()) {}
// Defined here, where Tweens is a complete type, because unique_ptr needs that to delete it.
AnimationSystem::~AnimationSystem() = default;

AnimationSystem* AnimationSystem::of(const World& world) { return world.system<AnimationSystem>(); }

void AnimationSystem::animate(World& world, float dt) {
    const Time& time = world.time();
    const float unscaled = time.unscaledDeltaTime;
    animators.snapshotInto(animatorsNow_);
    for (Animator* a : animatorsNow_)
        if (a->isActiveAndEnabled()) a->advance(a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : dt);
    clipPlayers.snapshotInto(clipPlayersNow_);
    for (ClipPlayer* c : clipPlayersNow_)
        if (c->isActiveAndEnabled()) c->advance(c->unscaledTime ? unscaled : dt);
    directors.snapshotInto(directorsNow_);
    for (TimelineDirector* d : directorsNow_)
        if (d->isActiveAndEnabled()) d->advance(d->unscaledTime ? unscaled : dt);
    tweens_->world_ = &world;
    tweens_->advance(dt, unscaled);
    brains.snapshotInto(brainsNow_);
    for (CameraBrain* b : brainsNow_)
        if (b->isActiveAndEnabled()) b->advance(b->unscaledTime ? unscaled : dt);
}

void AnimationSystem::sceneUnloading(World&, Scene&) {
    // Tweens of objects about to go die with them; the rest (persistent
    // objects, ownerless value tweens) carry on.
}

TweenPath* AnimationSystem::findPath(std::string_view name) {
    auto lower = [](std::string_view s) {
        std::string out(s);
        // The cast to unsigned char matters: tolower is undefined for negative char values.
        for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    const std::string wanted = lower(name);
    TweenPath* found = nullptr;
    // The most recently created path of that name wins.
    for (TweenPath* p : paths.snapshot())
        if (p->isActiveAndEnabled() && lower(p->pathName) == wanted) found = p;
    return found;
}

}  // namespace eng
