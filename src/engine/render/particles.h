#pragma once
// ParticleSystem: a small emitter of camera-facing sprites (dust in a lamp's
// light, drips from a pipe, sparks from a cable, smoke), set in level data.
// Its particles live in a fixed pool of `maxParticles` (at most
// kMaxParticles) and move only when a back end draws: the back end asks the
// render system to advance them each drawn frame. A headless run keeps the
// play state (Play, Stop, Clear, what the effects components ask for) and
// never makes a particle, so nothing of it is computed there.
//
// Level file fields (defaults):
//   rate (10 a second), burst (0, particles at each Play), maxParticles (64),
//   lifetime ([1.5, 2.5] s), boxSize ([1, 1, 1], where they are born, in the
//   object's space), velocity ([0, 0, 0], in the object's space),
//   velocityJitter ([0.1, 0.1, 0.1], plus or minus on each axis), gravity
//   ([0, 0, 0], world units a second squared), drag (0), size ([0.05, 0.05]:
//   at birth and at death, metres), colorStart (white), colorEnd (white,
//   alpha 0), blend (Additive or Alpha), stretch (0: a streak along the
//   motion of that many seconds of travel), playOnAwake (true), loop (true),
//   duration (5 s of emission when not looping), prewarm (true: a looping
//   system is drawn full from its first frame), seed (1).

#include <cstdint>
#include <vector>

#include "engine/core/random.h"
#include "engine/render/components.h"

namespace eng {

enum class ParticleBlend { Additive, Alpha };

class ParticleSystem : public Renderer {
public:
    static constexpr int kMaxParticles = 512;

    static void describe(TypeBuilder<ParticleSystem>& t);
    void awake() override;
    void onEnable() override;

    // ---- scene-set ----
    float rate = 10.0f;
    int burst = 0;
    int maxParticles = 64;
    Vec2 lifetime{1.5f, 2.5f};
    Vec3 boxSize{1, 1, 1};
    Vec3 velocity{0, 0, 0};
    Vec3 velocityJitter{0.1f, 0.1f, 0.1f};
    Vec3 gravity{0, 0, 0};
    float drag = 0.0f;
    Vec2 size{0.05f, 0.05f};
    Vec4 colorStart{1, 1, 1, 1};
    Vec4 colorEnd{1, 1, 1, 0};
    ParticleBlend blend = ParticleBlend::Additive;
    float stretch = 0.0f;
    bool playOnAwake = true;
    bool loop = true;
    float duration = 5.0f;
    bool prewarm = true;
    int seed = 1;

    // ---- play state (headless too) ----
    // Starts emitting from the beginning of its duration, with its burst.
    void Play();
    // No more particles are born; those alive fade out as they would.
    void Stop();
    // Every particle gone at once.
    void Clear();
    bool isPlaying() const { return playing_; }

    // ---- draw data (only where a back end draws) ----
    struct Particle {
        Vec3 position;  // world space
        Vec3 velocity;
        float age = 0;
        float life = 1;
    };
    // Moves, ages, retires and emits by `dt` seconds.
    void simulate(float dt);
    // The live particles; empty in a headless run.
    const std::vector<Particle>& particles() const { return live_; }
    // The colour and size of a particle at its age.
    Vec4 colorOf(const Particle& p) const;
    float sizeOf(const Particle& p) const;

    Aabb localBounds() const override;

private:
    void emit(int count);
    std::vector<Particle> live_;  // the pool: reserved once, never beyond maxParticles
    Random random_;
    bool playing_ = false;
    bool warmed_ = false;
    bool reseed_ = true;
    int pendingBurst_ = 0;
    float emitted_ = 0;   // seconds of emission so far (against `duration`)
    float owed_ = 0;      // fractional particles carried to the next step
};

void registerParticleSystem(TypeRegistry& registry);

}  // namespace eng
