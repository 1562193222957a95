#pragma once
// Occlusion by the world's physics: a sound is blocked when the ray from the
// listener to it crosses something solid first. Loose props (moving bodies),
// trigger volumes, the listener's own body (the hierarchy tagged "Player")
// and the sounding object's own hierarchy do not count.

#include "engine/audio/audio.h"

namespace eng {

class World;

bool soundBlocked(World& world, const Vec3& listener, const Vec3& source, const GameObject* owner);
// The probe the audio system gives the back end; it refers to `world`.
AudioCues::OcclusionProbe physicsOcclusion(World& world);

}  // namespace eng
