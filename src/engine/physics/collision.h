#pragma once
// What the physics world tells components and query callers: contacts,
// controller hits, ray and sweep hits, layer masks.

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string_view>

#include "engine/core/math.h"

namespace eng {

class Collider;
class Rigidbody;
class GameObject;
class Transform;
class CharacterController;
class LayerNames;

// A bit per layer: bit n set = layer n included.
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
inline constexpr int kIgnoreRaycastLayer = 2;
// What a query uses when no mask is given: every layer but "Ignore Raycast".
inline constexpr LayerMask kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
inline constexpr LayerMask layerBit(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }
// The mask of named layers; unknown names add nothing.
LayerMask layerMask(const LayerNames& names, std::initializer_list<std::string_view> layers);

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Whether a query reports trigger colliders. Default follows the physics
// world's setting (on unless the level says otherwise).
enum class QueryTriggers { Default, Collide, Ignore };

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // normalised by the queries
    Vec3 at(float distance) const { return origin + direction * distance; }
};

// A ray, sweep or contact hit.
struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;
    Rigidbody* rigidbody() const;
    GameObject& gameObject() const;
    Transform& transform() const;
};

// Passed to onCollisionEnter: the other collider of the contact.
struct Collision {
    Collider* collider = nullptr;      // the other one
    Rigidbody* rigidbody = nullptr;    // the other's body, if any
    Vec3 point{0, 0, 0};               // a contact point
    Vec3 normal{0, 0, 0};              // points from the other towards the receiver
    Vec3 relativeVelocity{0, 0, 0};    // the receiver's velocity minus the other's
    GameObject& gameObject() const;
    Transform& transform() const;
};

// Passed to onControllerHit, on the controller's object, for each contact
// of a CharacterController::move.
struct ControllerHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;      // what was touched
    Rigidbody* rigidbody = nullptr;    // its body, if any
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};              // of the touched surface, towards the controller
    Vec3 moveDirection{0, 0, 0};       // direction of the part of the move that touched it
    float moveLength = 0;              // length of that part
    GameObject& gameObject() const;
    Transform& transform() const;
};

// Flags returned by CharacterController::move.
enum CollisionFlags : int {
    kCollisionNone = 0,
    kCollisionSides = 1,
    kCollisionAbove = 2,
    kCollisionBelow = 4,
};

// How a force changes a body: Force and Acceleration act over one physics
// step (mass counted or not); Impulse and VelocityChange at once.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

}  // namespace eng
