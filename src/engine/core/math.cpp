/*
 * Converts between Euler degrees and quaternions and supplies the world's interpolation, stepping
 * and angle helpers. Callers pass and receive degrees; radians appear just around the GLM and
 * trigonometric calls. The rotation helpers normalise what they compute, and inputs without a
 * usable direction or angle take an early return instead of a division by nearly zero.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace eng {

Quat fromEuler(const Vec3& d) {
    const Quat qx = glm::angleAxis(d.x * kDeg2Rad, axis::right);
    const Quat qy = glm::angleAxis(d.y * kDeg2Rad, axis::up);
    const Quat qz = glm::angleAxis(d.z * kDeg2Rad, axis::forward);
    // The rightmost factor acts first. toEuler takes its matrix elements from this same product,
    // so the order must change in both or in neither.
    return glm::normalize(qy * qx * qz);
}

// The result of fmod keeps the sign of its input: -30 stays -30 and becomes 330, while 725 gives
// 5.
float wrapDegrees(float degrees) {
    float w = std::fmod(degrees, 360.0f);
    if (w < 0) w += 360.0f;
    // fmod of a tiny negative can round back up to exactly 360
    if (w >= 360.0f) w = 0.0f;
    return w;
}

Vec3 toEuler(const Quat& q) {
    // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float m12 = m[2][1];  // row 1, column 2 = -sin(pitch)
    // Rounding can push the element just past 1, where asin would give NaN.
    const float sp = std::clamp(-m12, -1.0f, 1.0f);
    float pitch = std::asin(sp);
    float yaw = 0;
    float roll = 0;
    // Near a pitch of 90 or -90 degrees the arguments of both atan2 calls below shrink towards 0
    // and no longer determine yaw and roll.
    if (std::abs(sp) < 0.99999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: roll folds into yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
    }
    return {wrapDegrees(pitch * kRad2Deg), wrapDegrees(yaw * kRad2Deg), wrapDegrees(roll * kRad2Deg)};
}

Quat angleAxis(float degrees, const Vec3& axisDir) {
    const float len = glm::length(axisDir);
    if (len < 1e-8f) return identityQuat();
    return glm::angleAxis(degrees * kDeg2Rad, axisDir / len);
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-8f) return identityQuat();
    const Vec3 z = forward / len;
    Vec3 x = glm::cross(up, z);
    if (glm::length(x) < 1e-6f) {
        // Looking straight along `up`: any right vector will do; keep it stable.
        x = glm::cross(std::abs(z.y) < 0.9f ? axis::up : axis::forward, z);
    }
    x = glm::normalize(x);
    // Already of unit length, since z and x are perpendicular unit vectors; this replaces the
    // caller's `up`, which may be tilted towards forward.
    const Vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

Quat slerp(const Quat& a, const Quat& b, float t) { return glm::normalize(glm::slerp(a, b, clamp01(t))); }

Quat nlerp(const Quat& a, const Quat& b, float t) {
    t = clamp01(t);
    // q and -q are the same rotation; a negative dot means b lies on the far side, so its negation
    // gives the shorter way.
    Quat bb = glm::dot(a, b) < 0 ? -b : b;
    return glm::normalize(Quat(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
                               a.z + (bb.z - a.z) * t));
}

float angleBetween(const Quat& a, const Quat& b) {
    // The absolute value makes q and -q count as equal, which keeps the result within 0 to 180;
    // the cap keeps rounding from taking acos out of its domain.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * kRad2Deg;
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float angle = angleBetween(from, to);
    if (angle < 1e-4f) return to;
    // Turns the step into a fraction of the arc: 30 degrees of 120 gives t = 0.25. A step larger
    // than the angle ends on the target.
    return slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float horizontalDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
float distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    const Vec3 delta = target - current;
    const float len = glm::length(delta);
    // The second test avoids dividing by a zero length when maxDelta is negative.
    if (len <= maxDelta || len < 1e-9f) return target;
    return current + delta / len * maxDelta;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }

float inverseLerp(float a, float b, float value) {
    // An empty range would divide by zero. A reversed one works: a = 10, b = 0, value = 7.5 gives
    // 0.25.
    if (a == b) return 0.0f;
    return clamp01((value - a) / (b - a));
}

float deltaAngle(float current, float target) {
    // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340, which becomes -20.
    float d = wrapDegrees(target - current);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

}  // namespace eng
