/*
 * Tells the type registry about the animation enums, assets and components by name, and installs
 * the system that works with them. The ease names come from the table in ease.cpp, so they are
 * kept in one place, while the other enums are spelled out here.
 */
#include "engine/modules.h"

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/camera_rig.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/controller.h"
#include "engine/anim/ease.h"
#include "engine/anim/timeline.h"
#include "engine/anim/tween.h"
#include "engine/level/registry.h"
#include "engine/scene/world.h"

namespace eng {

void registerAnimationTypes(TypeRegistry& registry) {
    std::size_t n = 0;
    // easeTable fills n, so this call must come before the loop.
    const auto* eases = easeTable(n);
    std::vector<std::pair<std::string, Ease>> easeNames;
    for (std::size_t i = 0; i < n; ++i) easeNames.emplace_back(std::string(eases[i].first), eases[i].second);
    registry.addEnum<Ease>(easeNames);
    registry.addEnum<AnimatorUpdateMode>({{"Normal", AnimatorUpdateMode::Normal},
                                          {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}});
    registry.addEnum<TimelineWrap>(
        {{"None", TimelineWrap::None}, {"Hold", TimelineWrap::Hold}, {"Loop", TimelineWrap::Loop}});
    registry.addEnum<CameraBlend>(
        {{"Cut", CameraBlend::Cut}, {"EaseInOut", CameraBlend::EaseInOut}, {"Linear", CameraBlend::Linear}});

    registry.addAsset<AnimatorController>("AnimatorController", &AnimatorController::load);
    registry.addAsset<Timeline>("Timeline", &Timeline::load);

    registry.add<Animator>("Animator");
    registry.add<ClipPlayer>("ClipPlayer");
    registry.add<TimelineDirector>("TimelineDirector");
    registry.add<VirtualCamera>("VirtualCamera");
    registry.add<CameraBrain>("CameraBrain");
    registry.add<TweenPath>("TweenPath");
    registry.add<PathMover>("PathMover");

    // TimelineDirector looks this system up in onEnable to join its list of directors, and skips
    // that step when the world has none.
    registry.addSystemInstaller([](World& world) { world.addSystem<AnimationSystem>(); });
}

}  // namespace eng
