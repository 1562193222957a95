#pragma once
// The world's maths conventions, in one place:
//  - y up, +z forward, +x right; metres, seconds;
//  - Euler angles in degrees, applied roll (z), then pitch (x), then yaw (y),
//    read back in [0, 360);
//  - positive pitch looks down, positive yaw turns right.
// Everything sits on GLM types so the libraries and the game share them.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

namespace axis {
inline constexpr Vec3 right{1, 0, 0};
inline constexpr Vec3 up{0, 1, 0};
inline constexpr Vec3 forward{0, 0, 1};
}  // namespace axis

inline Quat identityQuat() { return Quat(1, 0, 0, 0); }

// Rotation from Euler degrees (x = pitch, y = yaw, z = roll).
Quat fromEuler(const Vec3& degrees);
// Euler degrees of a rotation, each in [0, 360).
Vec3 toEuler(const Quat& q);
Quat angleAxis(float degrees, const Vec3& axisDir);
// Rotation whose forward is `forward` and whose up is as close to `up` as the
// forward allows. A zero forward gives the identity.
Quat lookRotation(const Vec3& forward, const Vec3& up = axis::up);
Quat slerp(const Quat& a, const Quat& b, float t);  // t clamped to [0, 1]
Quat nlerp(const Quat& a, const Quat& b, float t);  // normalised lerp, shortest arc
float angleBetween(const Quat& a, const Quat& b);   // degrees
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);

float horizontalDistance(const Vec3& a, const Vec3& b);  // x and z only
float distance(const Vec3& a, const Vec3& b);
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float lerp(float a, float b, float t);  // t clamped to [0, 1]
Vec3 lerp(const Vec3& a, const Vec3& b, float t);
float inverseLerp(float a, float b, float value);
float clamp01(float v);
// Shortest signed difference between two angles in degrees, in (-180, 180].
float deltaAngle(float current, float target);
// Wraps an angle in degrees to [0, 360).
float wrapDegrees(float degrees);

}  // namespace eng
