#pragma once
// Time as the game reads it. Owned by the World, advanced once per frame.

#include <cstdint>

namespace eng {

struct Time {
    static constexpr float kFixedDeltaTime = 0.02f;
    // One frame may not feed physics more than this much scaled time, so a
    // long stall does not turn into a burst of catch-up steps.
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

    std::uint32_t frameCount = 0;    // counts every frame, paused or not
    float deltaTime = 0;             // scaled; the fixed step inside physics steps
    float unscaledDeltaTime = 0;
    double time = 0;                 // scaled seconds since the world started
    double unscaledTime = 0;
    double fixedTime = 0;            // scaled time of the last physics step
    double timeSinceLevelLoad = 0;   // scaled seconds since the active scene loaded
    float timeScale = 1;
    float fixedDeltaTime = kFixedDeltaTime;
    bool inFixedStep = false;
    bool inFrame = false;            // inside World::step

    // The frame that code running now belongs to: between two frames it is
    // the one that just ended.
    std::uint32_t currentFrame() const { return inFrame ? frameCount : frameCount - 1; }
};

}  // namespace eng
