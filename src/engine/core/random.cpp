#include "engine/core/random.h"

namespace eng {

int Random::range(int min, int max) {
    if (max <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps the draw uniform for spans that do not divide 2^64.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r = next();
    while (r >= limit) r = next();
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r % span));
}

float Random::range(float min, float max) {
    // 24 bits: every float in [0, 1] on a uniform grid, with 1 reachable.
    const double unit = static_cast<double>(next() >> 40) / static_cast<double>((1u << 24) - 1);
    return static_cast<float>(min + (static_cast<double>(max) - min) * unit);
}

Vec3 Random::insideUnitSphere() {
    for (;;) {
        Vec3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec2 Random::insideUnitCircle() {
    for (;;) {
        Vec2 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace eng
