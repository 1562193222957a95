/*
 * Evaluates keyed curves and converts them to and from level-file JSON. The lookups rest on keys_
 * being sorted by time: setKeys sorts, addKey inserts in place, and evaluation then
 * binary-searches. evaluate folds a time outside the keys back into their range according to the
 * wrap modes, and evaluateInside blends the segment it lands in. Reading gathers keys and wraps in
 * locals and changes the curve only once the keys have proved good.
 */
#include "engine/anim/curve.h"

#include <algorithm>
#include <cmath>

namespace eng {

AnimationCurve::AnimationCurve(std::vector<CurveKey> keys) { setKeys(std::move(keys)); }

AnimationCurve AnimationCurve::constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
    // Giving both ends the slope of the line between them makes the cubic a straight line: (0, 0)
    // to (2, 10) has slope 5, and at time 1 the terms are 1.25 + 5 - 1.25 = 5. Equal times would
    // divide by zero, so they get a flat slope.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::easeInOut(float t0, float v0, float t1, float v1) {
    // Flat tangents at both ends ease in and out: a quarter of the way from 0 to 1 the value is
    // 0.15625.
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

void AnimationCurve::setKeys(std::vector<CurveKey> keys) {
    keys_ = std::move(keys);
    // Stable, so keys sharing a time keep their given order. The curve runs up to the first of
    // them and jumps to the last.
    std::stable_sort(keys_.begin(), keys_.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

std::size_t AnimationCurve::addKey(CurveKey key) {
    auto pos = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                                [](float t, const CurveKey& k) { return t < k.time; });
    // Taken before the insert, which may invalidate pos. A key with an existing time lands after
    // those already there.
    const auto index = static_cast<std::size_t>(pos - keys_.begin());
    keys_.insert(pos, key);
    return index;
}

float AnimationCurve::firstKeyTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
float AnimationCurve::lastKeyTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

namespace {
// Maps `t` into [0, span] for looping and ping-pong wraps.
float wrapInto(float t, float span, CurveWrap wrap) {
    if (span <= 0) return 0;
    if (wrap == CurveWrap::Loop) {
        float r = std::fmod(t, span);
        // fmod keeps the sign of t, so times before the first key need a span added: -0.5 with
        // span 2 becomes 1.5.
        if (r < 0) r += span;
        return r;
    }
    // A round trip lasts two spans and its second half is mirrored: with span 2, t = 3 gives 4 - 3
    // = 1.
    float r = std::fmod(t, 2 * span);
    if (r < 0) r += 2 * span;
    return r <= span ? r : 2 * span - r;
}
}  // namespace

float AnimationCurve::evaluate(float time) const {
    if (keys_.empty()) return 0;
    // NaN and infinities stop here because they could turn the wrap arithmetic into NaN.
    if (keys_.size() == 1 || !std::isfinite(time)) return keys_.front().value;
    const float first = keys_.front().time;
    const float last = keys_.back().time;
    if (time < first) {
        if (preWrap == CurveWrap::Clamp) return keys_.front().value;
        // Wrapping works on the offset from the first key: with keys from 1 to 3 looping, time 0.5
        // has offset -0.5, wraps to 1.5 and is read at 2.5.
        return evaluateInside(first + wrapInto(time - first, last - first, preWrap));
    }
    if (time > last) {
        if (postWrap == CurveWrap::Clamp) return keys_.back().value;
        return evaluateInside(first + wrapInto(time - first, last - first, postWrap));
    }
    return evaluateInside(time);
}

float AnimationCurve::evaluateInside(float time) const {
    // The segment whose end is the first key after `time`.
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const CurveKey& k) { return t < k.time; });
    if (hi == keys_.end()) return keys_.back().value;
    if (hi == keys_.begin()) return keys_.front().value;
    const CurveKey& a = *(hi - 1);
    const CurveKey& b = *hi;
    const float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    // An infinite tangent holds the value until the next key (a step).
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    // s is the fraction of the segment passed. The tangents are slopes per second, so the sum
    // below multiplies them by dt to match.
    const float s = (time - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * a.outTangent * dt + h01 * b.value + h11 * b.inTangent * dt;
}

// ---- level files ----------------------------------------------------------------

namespace {
constexpr CurveWrap kWraps[] = {CurveWrap::Clamp, CurveWrap::Loop, CurveWrap::PingPong};

bool readWrap(const Json& j, CurveWrap& out, const ReadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        const CurveWrap* w = s == "Clamp"      ? &kWraps[0]
                             : s == "Loop"     ? &kWraps[1]
                             : s == "PingPong" ? &kWraps[2]
                                               : nullptr;
        if (w) {
            // Written only on a match, so the caller's Clamp default survives a bad value.
            out = *w;
            return true;
        }
    }
    ctx.problem("expected \"Clamp\", \"Loop\" or \"PingPong\", got " + describeJson(j));
    return false;
}

const char* wrapName(CurveWrap w) {
    switch (w) {
        case CurveWrap::Loop: return "Loop";
        case CurveWrap::PingPong: return "PingPong";
        default: return "Clamp";
    }
}
}  // namespace

void FieldCodec<AnimationCurve>::read(const Json& j, AnimationCurve& v, const ReadContext& ctx) {
    const Json* keys = &j;
    CurveWrap pre = CurveWrap::Clamp;
    CurveWrap post = CurveWrap::Clamp;
    if (j.is_object()) {
        for (const auto& [k, value] : j.items()) {
            if (k == "keys") continue;
            if (k == "preWrap") {
                readWrap(value, pre, ctx.at(".preWrap"));
            } else if (k == "postWrap") {
                readWrap(value, post, ctx.at(".postWrap"));
            } else {
                ctx.problem("unknown key '" + k + "' (a curve has keys, preWrap, postWrap)");
            }
        }
        if (!j.contains("keys")) return ctx.problem("a curve needs \"keys\": [[time, value], ...]");
        keys = &j["keys"];
    }
    if (!keys->is_array()) return ctx.problem("expected a list of keys [time, value], got " + describeJson(*keys));
    std::vector<CurveKey> out;
    bool ok = true;
    // A bad key doesn't end the loop, so one read reports the problems of the whole list; ok then
    // blocks the result.
    for (std::size_t i = 0; i < keys->size(); ++i) {
        const Json& k = (*keys)[i];
        const ReadContext at = ctx.at("[" + std::to_string(i) + "]");
        if (!k.is_array() || (k.size() != 2 && k.size() != 4)) {
            at.problem("expected [time, value] or [time, value, inTangent, outTangent], got " + describeJson(k));
            ok = false;
            continue;
        }
        float f[4] = {0, 0, 0, 0};
        for (std::size_t c = 0; c < k.size(); ++c) {
            FieldCodec<float>::read(k[c], f[c], at);
            if (!k[c].is_number()) ok = false;
        }
        // Equal times pass, since two keys at one time make a jump.
        if (!out.empty() && f[0] < out.back().time) {
            at.problem("keys must be in time order (" + std::to_string(f[0]) + " comes after " +
                       std::to_string(out.back().time) + ")");
            ok = false;
        }
        out.push_back({f[0], f[1], f[2], f[3]});
    }
    if (!ok) return;
    v.setKeys(std::move(out));
    v.preWrap = pre;
    v.postWrap = post;
}

Json FieldCodec<AnimationCurve>::write(const AnimationCurve& v) {
    Json keys = Json::array();
    for (const CurveKey& k : v.keys()) keys.push_back(Json::array({k.time, k.value, k.inTangent, k.outTangent}));
    // read assumes clamped ends for a bare list, so the short form loses nothing.
    if (v.preWrap == CurveWrap::Clamp && v.postWrap == CurveWrap::Clamp) return keys;
    return Json{{"keys", keys}, {"preWrap", wrapName(v.preWrap)}, {"postWrap", wrapName(v.postWrap)}};
}

}  // namespace eng
