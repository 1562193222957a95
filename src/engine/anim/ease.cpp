/*
 * Computes eased progress and translates between eases and their names. applyEase clamps the
 * progress and picks a formula; bounce and elastic share helpers. The In-Out forms double t, run
 * one formula on the first half and a mirrored one on the second, and meet at 0.5. One constant
 * table serves both name lookups and is handed out by easeTable.
 */
#include "engine/anim/ease.h"

#include <cmath>
#include <iterator>
#include <utility>

namespace eng {

namespace {
constexpr float kPiF = 3.14159265358979323846f;

// An ease missing from this table can't be found by name, and easeName would call it "Linear", so
// a new enumerator needs a row here too.
constexpr std::pair<std::string_view, Ease> kEases[] = {
    {"Linear", Ease::Linear},
    {"Spring", Ease::Spring},
    {"EaseInQuad", Ease::EaseInQuad},
    {"EaseOutQuad", Ease::EaseOutQuad},
    {"EaseInOutQuad", Ease::EaseInOutQuad},
    {"EaseInCubic", Ease::EaseInCubic},
    {"EaseOutCubic", Ease::EaseOutCubic},
    {"EaseInOutCubic", Ease::EaseInOutCubic},
    {"EaseInQuart", Ease::EaseInQuart},
    {"EaseOutQuart", Ease::EaseOutQuart},
    {"EaseInOutQuart", Ease::EaseInOutQuart},
    {"EaseInQuint", Ease::EaseInQuint},
    {"EaseOutQuint", Ease::EaseOutQuint},
    {"EaseInOutQuint", Ease::EaseInOutQuint},
    {"EaseInSine", Ease::EaseInSine},
    {"EaseOutSine", Ease::EaseOutSine},
    {"EaseInOutSine", Ease::EaseInOutSine},
    {"EaseInExpo", Ease::EaseInExpo},
    {"EaseOutExpo", Ease::EaseOutExpo},
    {"EaseInOutExpo", Ease::EaseInOutExpo},
    {"EaseInCirc", Ease::EaseInCirc},
    {"EaseOutCirc", Ease::EaseOutCirc},
    {"EaseInOutCirc", Ease::EaseInOutCirc},
    {"EaseInBounce", Ease::EaseInBounce},
    {"EaseOutBounce", Ease::EaseOutBounce},
    {"EaseInOutBounce", Ease::EaseInOutBounce},
    {"EaseInBack", Ease::EaseInBack},
    {"EaseOutBack", Ease::EaseOutBack},
    {"EaseInOutBack", Ease::EaseInOutBack},
    {"EaseInElastic", Ease::EaseInElastic},
    {"EaseOutElastic", Ease::EaseOutElastic},
    {"EaseInOutElastic", Ease::EaseInOutElastic},
};

// Four parabolas of equal steepness, each shifted to its own low point. 7.5625 is 2.75 squared, so
// the first reaches 1 at t = 1 / 2.75; the last gives 0.015625 + 0.984375 = 1 at t = 1.
float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// A sine of period p under an envelope that doubles every 0.1 of t. The quarter-period shift s
// puts the sine at -1 when t = 1, which is why callers negate the result to arrive at 1.
float elasticCore(float t, float p) {
    const float s = p / 4;
    return std::pow(2.0f, 10 * (t - 1)) * std::sin((t - 1 - s) * (2 * kPiF) / p);
}
}  // namespace

float applyEase(Ease ease, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    constexpr float kBack = 1.70158f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::Spring: {
            // The power of 1 - t fades the wobble out and the last factor shrinks to 1, so the
            // result is exactly 1 at t = 1.
            const float v = (std::sin(t * kPiF * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) *
                            (1 + 1.2f * (1 - t));
            return v;
        }
        case Ease::EaseInQuad: return t * t;
        case Ease::EaseOutQuad: return -t * (t - 2);
        case Ease::EaseInOutQuad:
            // t = 0.25 doubles to 0.5 and gives 0.125; t = 0.75 doubles to 1.5, shifts to 0.5 and
            // gives 0.875.
            t *= 2;
            if (t < 1) return 0.5f * t * t;
            t -= 1;
            return -0.5f * (t * (t - 2) - 1);
        case Ease::EaseInCubic: return t * t * t;
        case Ease::EaseOutCubic: t -= 1; return t * t * t + 1;
        case Ease::EaseInOutCubic:
            t *= 2;
            if (t < 1) return 0.5f * t * t * t;
            t -= 2;
            return 0.5f * (t * t * t + 2);
        case Ease::EaseInQuart: return t * t * t * t;
        // An even power loses the sign of the shifted t, so this form is negated where the cubic
        // and quintic ones are not.
        case Ease::EaseOutQuart: t -= 1; return -(t * t * t * t - 1);
        case Ease::EaseInOutQuart:
            t *= 2;
            if (t < 1) return 0.5f * t * t * t * t;
            t -= 2;
            return -0.5f * (t * t * t * t - 2);
        case Ease::EaseInQuint: return t * t * t * t * t;
        case Ease::EaseOutQuint: t -= 1; return t * t * t * t * t + 1;
        case Ease::EaseInOutQuint:
            t *= 2;
            if (t < 1) return 0.5f * t * t * t * t * t;
            t -= 2;
            return 0.5f * (t * t * t * t * t + 2);
        case Ease::EaseInSine: return 1 - std::cos(t * kPiF / 2);
        case Ease::EaseOutSine: return std::sin(t * kPiF / 2);
        case Ease::EaseInOutSine: return -0.5f * (std::cos(kPiF * t) - 1);
        // The power is 2^-10, about 0.001, at t = 0, so the end point is returned exactly. The
        // other exponential eases treat their ends the same way.
        case Ease::EaseInExpo: return t == 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
        case Ease::EaseOutExpo: return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::EaseInOutExpo:
            if (t == 0 || t == 1) return t;
            t *= 2;
            if (t < 1) return 0.5f * std::pow(2.0f, 10 * (t - 1));
            t -= 1;
            return 0.5f * (2 - std::pow(2.0f, -10 * t));
        case Ease::EaseInCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::EaseOutCirc: t -= 1; return std::sqrt(1 - t * t);
        case Ease::EaseInOutCirc:
            t *= 2;
            if (t < 1) return -0.5f * (std::sqrt(1 - t * t) - 1);
            t -= 2;
            return 0.5f * (std::sqrt(1 - t * t) + 1);
        case Ease::EaseInBounce: return 1 - bounceOut(1 - t);
        case Ease::EaseOutBounce: return bounceOut(t);
        case Ease::EaseInOutBounce:
            return t < 0.5f ? (1 - bounceOut(1 - 2 * t)) * 0.5f : bounceOut(2 * t - 1) * 0.5f + 0.5f;
        // Negative until t is about 0.63, which is the pull back before the move: t = 0.4 gives
        // about -0.099.
        case Ease::EaseInBack: return t * t * ((kBack + 1) * t - kBack);
        case Ease::EaseOutBack: t -= 1; return t * t * ((kBack + 1) * t + kBack) + 1;
        case Ease::EaseInOutBack: {
            const float s = kBack * 1.525f;
            t *= 2;
            if (t < 1) return 0.5f * (t * t * ((s + 1) * t - s));
            t -= 2;
            return 0.5f * (t * t * ((s + 1) * t + s) + 2);
        }
        case Ease::EaseInElastic:
            if (t == 0 || t == 1) return t;
            return -elasticCore(t, 0.3f);
        case Ease::EaseOutElastic:
            if (t == 0 || t == 1) return t;
            // 0.075 is a quarter of the 0.3 period. The swing first passes 1 at t = 0.075 and
            // peaks near 1.35 around t = 0.15 before dying away.
            return std::pow(2.0f, -10 * t) * std::sin((t - 0.075f) * (2 * kPiF) / 0.3f) + 1;
        case Ease::EaseInOutElastic: {
            if (t == 0 || t == 1) return t;
            const float p = 0.3f * 1.5f;
            t *= 2;
            if (t < 1) return -0.5f * elasticCore(t, p);
            const float s = p / 4;
            // At the midpoint the sine is -1, giving -0.5 + 1 = 0.5, the value the first half ends
            // on.
            return 0.5f * std::pow(2.0f, -10 * (t - 1)) * std::sin((t - 1 - s) * (2 * kPiF) / p) + 1;
        }
    }
    // Reached only for a value outside the enumerators, which then acts as Linear.
    return t;
}

std::string_view easeName(Ease ease) {
    for (const auto& [name, e] : kEases)
        if (e == ease) return name;
    return "Linear";
}

std::optional<Ease> easeByName(std::string_view name) {
    // The match is exact, including case; an unknown name gives nullopt, so the caller picks the
    // fallback.
    for (const auto& [n, e] : kEases)
        if (n == name) return e;
    return std::nullopt;
}

// The table has no end marker, so callers must stop at count. The pointer stays valid for the
// whole run.
const std::pair<std::string_view, Ease>* easeTable(std::size_t& count) {
    count = std::size(kEases);
    return kEases;
}

}  // namespace eng
