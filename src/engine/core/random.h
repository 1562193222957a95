#pragma once
// The world's one random generator. Seeded once, so a run with the same seed
// and the same input draws the same numbers.

#include <cstdint>
#include <random>

#include "engine/core/math.h"

namespace eng {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
    void seed(std::uint64_t s) { engine_.seed(s); }

    // Uniform integer in [min, max); min when the range is empty.
    int range(int min, int max);
    // Uniform float in [min, max], both ends included.
    float range(float min, float max);
    float value() { return range(0.0f, 1.0f); }  // [0, 1]
    Vec3 insideUnitSphere();
    Vec2 insideUnitCircle();

private:
    // Our own distributions over the raw engine: the standard ones are not
    // specified to give the same numbers across library versions.
    std::uint64_t next() { return engine_(); }
    std::mt19937_64 engine_;
};

}  // namespace eng
