/*
 * Emits, moves and retires particles in time steps. Play and Stop change just flags and counters;
 * births happen in simulate, which ages the pool, drops the dead, then pays out a waiting burst
 * and the steady rate through emit. One random generator serves all draws and is reseeded after a
 * Play, so the order of draws in emit is part of an effect's look. awake has to correct the
 * level's numbers first, since later steps lean on a positive lifetime and a capped pool.
 */
#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/render/render_system.h"
#include "engine/scene/world.h"

namespace eng {

void ParticleSystem::describe(TypeBuilder<ParticleSystem>& t) {
    t.field("rate", &ParticleSystem::rate)
        .field("burst", &ParticleSystem::burst)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("boxSize", &ParticleSystem::boxSize)
        .field("velocity", &ParticleSystem::velocity)
        .field("velocityJitter", &ParticleSystem::velocityJitter)
        .field("gravity", &ParticleSystem::gravity)
        .field("drag", &ParticleSystem::drag)
        .field("size", &ParticleSystem::size)
        .field("colorStart", &ParticleSystem::colorStart)
        .field("colorEnd", &ParticleSystem::colorEnd)
        .field("blend", &ParticleSystem::blend)
        .field("stretch", &ParticleSystem::stretch)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("loop", &ParticleSystem::loop)
        .field("duration", &ParticleSystem::duration)
        .field("prewarm", &ParticleSystem::prewarm)
        .field("seed", &ParticleSystem::seed)
        .op("Play", &ParticleSystem::Play)
        .op("Stop", &ParticleSystem::Stop)
        .op("Clear", &ParticleSystem::Clear)
        .op("SetEnabled", &ParticleSystem::SetEnabled);
}

void ParticleSystem::awake() {
    // Out-of-range numbers from a level are brought back and said once, so
    // a typo costs a line in the log rather than a frame's worth of sprites.
    const std::string at = "ParticleSystem: " + gameObject().path() + ": ";
    if (maxParticles > kMaxParticles || maxParticles < 0) {
        log().warning(at + "maxParticles " + std::to_string(maxParticles) + " is outside 0.." +
                   std::to_string(kMaxParticles) + "; kept within it");
        maxParticles = std::clamp(maxParticles, 0, kMaxParticles);
    }
    if (rate < 0 || burst < 0 || lifetime.x <= 0 || lifetime.y < lifetime.x) {
        log().warning(at + "rate and burst must not be negative and lifetime must be [shortest, longest] above 0; "
                        "fixed up");
        rate = std::max(rate, 0.0f);
        burst = std::max(burst, 0);
        // x goes first because y is then held to it: [0, -1] becomes [0.05, 0.05] and [2, 1]
        // becomes [2, 2]. colorOf and sizeOf divide by a life drawn from this range.
        lifetime.x = std::max(lifetime.x, 0.05f);
        lifetime.y = std::max(lifetime.y, lifetime.x);
    }
    if (playOnAwake) Play();
}

void ParticleSystem::onEnable() {
    Renderer::onEnable();
    if (auto* rs = world().system<RenderSystem>()) rs->track(*this);
}

// Leaves live particles alone, so a second Play adds its burst to those still fading, within
// maxParticles. The burst itself waits for the next simulate.
void ParticleSystem::Play() {
    playing_ = true;
    reseed_ = true;  // each play of a pooled effect looks the same
    emitted_ = 0;
    owed_ = 0;
    pendingBurst_ = burst;
}

void ParticleSystem::Stop() { playing_ = false; }

// playing_ stays as it is, so a running system fills up again at its rate.
void ParticleSystem::Clear() {
    live_.clear();
    pendingBurst_ = 0;
    owed_ = 0;
}

void ParticleSystem::emit(int count) {
    // Seeds at the first emit after a Play, even when count is 0; later calls carry on the same
    // sequence.
    if (reseed_) {
        random_.seed(static_cast<std::uint64_t>(seed));
        reseed_ = false;
    }
    if (live_.capacity() < static_cast<std::size_t>(maxParticles)) live_.reserve(static_cast<std::size_t>(maxParticles));
    const Mat4 toWorld = transform().localToWorld();
    // The 3x3 part leaves out the object's translation but keeps its scale, so a larger object
    // throws its particles faster.
    const glm::mat3 turn(toWorld);
    // Births past the limit are dropped, not owed: with 60 alive of 64, a count of 10 makes 4.
    for (int i = 0; i < count && static_cast<int>(live_.size()) < maxParticles; ++i) {
        const Vec3 local{random_.range(-0.5f, 0.5f) * boxSize.x, random_.range(-0.5f, 0.5f) * boxSize.y,
                         random_.range(-0.5f, 0.5f) * boxSize.z};
        const Vec3 jitter{random_.range(-1.0f, 1.0f) * velocityJitter.x, random_.range(-1.0f, 1.0f) * velocityJitter.y,
                          random_.range(-1.0f, 1.0f) * velocityJitter.z};
        Particle p;
        p.position = Vec3(toWorld * Vec4(local, 1.0f));
        p.velocity = turn * (velocity + jitter);
        p.life = random_.range(lifetime.x, lifetime.y);
        live_.push_back(p);
    }
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0) return;
    if (!warmed_) {
        // A looping system has been running all along: start it full.
        warmed_ = true;
        // warmed_ is already true here, so the nested simulate calls skip this block instead of
        // recursing without end. A longest life of 2.5 s takes about 75 steps. This is tried once,
        // on the first positive dt; a later Play is not warmed again.
        if (prewarm && loop && playing_) {
            const float step = 1.0f / 30.0f;
            for (float t = 0; t < lifetime.y; t += step) simulate(step);
        }
    }
    // Held at 0 so that strong drag stops a particle rather than reversing it: drag 5 with dt 0.5
    // would give -1.5.
    const float slow = std::max(0.0f, 1.0f - drag * dt);
    for (Particle& p : live_) {
        p.age += dt;
        p.velocity = (p.velocity + gravity * dt) * slow;
        p.position += p.velocity * dt;
    }
    std::erase_if(live_, [](const Particle& p) { return p.age >= p.life; });
    // Births come after the ageing loop, so a new particle is first drawn at age 0 where it was
    // born.
    if (pendingBurst_ > 0) {
        emit(pendingBurst_);
        pendingBurst_ = 0;
    }
    if (!playing_) return;
    if (!loop && emitted_ >= duration) {
        playing_ = false;
        return;
    }
    emitted_ += dt;
    // The fraction carries over, or a low rate would never emit: at 10 a second and 60 steps a
    // second each step owes about 0.17, which makes one particle about every sixth step.
    owed_ += rate * dt;
    const int born = static_cast<int>(owed_);
    owed_ -= static_cast<float>(born);
    emit(born);
}

Vec4 ParticleSystem::colorOf(const Particle& p) const {
    return glm::mix(colorStart, colorEnd, std::clamp(p.age / p.life, 0.0f, 1.0f));
}

float ParticleSystem::sizeOf(const Particle& p) const {
    return glm::mix(size.x, size.y, std::clamp(p.age / p.life, 0.0f, 1.0f));
}

Aabb ParticleSystem::localBounds() const {
    // Where a particle can get in its longest life, whichever way it goes.
    const float life = lifetime.y;
    // Drag is left out, as it only shortens the path. With the defaults the reach is 0.173 * 2.5 +
    // 0.05, about 0.48, so the box is about 0.98 each way from the centre.
    const float reach = (glm::length(velocity) + glm::length(velocityJitter)) * life +
                        0.5f * glm::length(gravity) * life * life + std::max(size.x, size.y);
    const Vec3 half = boxSize * 0.5f + Vec3(reach);
    return {-half, half};
}

void registerParticleSystem(TypeRegistry& registry) {
    registry.addEnum<ParticleBlend>({{"Additive", ParticleBlend::Additive}, {"Alpha", ParticleBlend::Alpha}});
    registry.add<ParticleSystem>("ParticleSystem");
}

}  // namespace eng
