#pragma once
// AnimationCurve: a value over time given by keys with tangents, evaluated
// as cubic Hermite segments (the slopes are per second). Before the first
// key and after the last the curve holds, loops or ping-pongs.
//
// In level files a curve is a list of keys, each [time, value] (flat
// tangents) or [time, value, inTangent, outTangent], or an object:
//   { "keys": [[0, 0], [0.5, 1, 0, 0]], "preWrap": "Clamp", "postWrap": "Loop" }

#include <string>
#include <vector>

#include "engine/level/codecs.h"

namespace eng {

struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

enum class CurveWrap { Clamp, Loop, PingPong };

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<CurveKey> keys);
    // Shorthands for code defaults.
    static AnimationCurve constant(float t0, float t1, float value);
    static AnimationCurve linear(float t0, float v0, float t1, float v1);
    static AnimationCurve easeInOut(float t0, float v0, float t1, float v1);

    float evaluate(float time) const;
    float operator()(float time) const { return evaluate(time); }

    const std::vector<CurveKey>& keys() const { return keys_; }
    void setKeys(std::vector<CurveKey> keys);
    // Keeps the keys sorted by time; returns the new key's index.
    std::size_t addKey(CurveKey key);
    std::size_t addKey(float time, float value) { return addKey({time, value, 0, 0}); }
    std::size_t length() const { return keys_.size(); }
    bool empty() const { return keys_.empty(); }
    // 0 for an empty curve.
    float firstKeyTime() const;
    float lastKeyTime() const;

    CurveWrap preWrap = CurveWrap::Clamp;
    CurveWrap postWrap = CurveWrap::Clamp;

private:
    float evaluateInside(float time) const;
    std::vector<CurveKey> keys_;
};

template <>
struct FieldCodec<AnimationCurve> {
    static std::string typeName() { return "curve [[time, value], ...]"; }
    static void read(const Json& j, AnimationCurve& v, const ReadContext& ctx);
    static Json write(const AnimationCurve& v);
};

}  // namespace eng
