#pragma once
// NavAgent: an object that walks the scene's navigation mesh, steered by the
// crowd (DetourCrowd) so that agents avoid each other. The agent moves its
// object in the World's animate phase: position (when `updatePosition`) and
// a turn towards its velocity at `angularSpeed` (when `updateRotation`).
//
// The tuning fields are read every frame, so game code sets them directly
// (`agent->speed = 0`, `agent->isStopped = true`); commands and queries are
// methods. Distances it reports are horizontal (x and z), like every
// distance the enemies measure.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/nav/nav_mesh.h"
#include "engine/scene/component.h"

struct dtCrowdAgent;

namespace eng {

class Navigation;
class NavLink;

enum class NavAvoidance { None, Low, Medium, High };

// The link an agent is crossing.
struct NavLinkData {
    bool valid = false;
    Vec3 startPos{0};
    Vec3 endPos{0};
    Ref<NavLink> link;  // empty when the link is gone
};

class NavAgent : public Component {
public:
    static void describe(TypeBuilder<NavAgent>& t);
    void onEnable() override;
    void onDisable() override;

    // ---- scene-set tuning, read every frame ----
    float speed = 3.5f;             // top speed, m/s
    float angularSpeed = 120.0f;    // degrees per second when turning the object
    float acceleration = 8.0f;      // m/s^2
    float stoppingDistance = 0.0f;  // halts this far (along the path) from the destination
    bool autoBraking = true;        // slows down to halt at the stopping distance; off: halts at full speed
    bool updatePosition = true;
    bool updateRotation = true;
    bool autoTraverseOffMeshLink = true;  // off: waits on a link until completeOffMeshLink()
    float radius = 0;               // 0: the mesh's agent radius
    float height = 0;               // 0: the mesh's agent height
    float baseOffset = 0;           // the object's origin above the agent's feet
    // Steering round other agents (they are always kept apart). Off by
    // default: the crowd's avoidance also shies away from walls, so agents
    // would slow down at every corner.
    NavAvoidance avoidance = NavAvoidance::None;
    bool isStopped = false;         // keeps the path but brakes to a halt

    // ---- commands ----
    // Asks for a path to the mesh point nearest `target`. False (and path
    // status invalid) when the agent is not on a mesh or no mesh is near.
    bool setDestination(const Vec3& target);
    // Moves the agent and its object to the mesh point nearest `position`;
    // a destination it had is kept and re-planned. False when no mesh is
    // near (the agent stays where it was).
    bool warp(const Vec3& position);
    // Forgets the destination and the path; the agent brakes to a halt.
    void resetPath();
    // Moves the simulated position along the mesh towards `position`,
    // keeping the path (it cannot pass walls).
    void setNextPosition(const Vec3& position);
    void setVelocity(const Vec3& velocity);
    // Ends a link crossed by hand: the agent lands on the link's far end.
    void completeOffMeshLink();

    // ---- queries ----
    bool isOnNavMesh() const;
    // The destination on the mesh, or the agent's position without one.
    Vec3 destination() const;
    bool pathPending() const;
    NavPathStatus pathStatus() const;
    bool hasPath() const;
    // Horizontal length of the path still ahead; 0 without a destination.
    // While the path is pending: the straight horizontal distance to the
    // destination.
    float remainingDistance() const;
    Vec3 velocity() const;
    Vec3 desiredVelocity() const;
    // The next corner the agent steers for.
    Vec3 steeringTarget() const;
    // The simulated position (with baseOffset), where the object is put.
    Vec3 nextPosition() const;
    bool isOnOffMeshLink() const;
    NavLinkData currentOffMeshLink() const;
    // The path ahead as corners, from the agent's position to the end.
    std::vector<Vec3> pathCorners() const;

    // ---- operations for level wiring ----
    void Stop() { isStopped = true; }
    void Resume() { isStopped = false; }
    void ResetPath() { resetPath(); }
    void SetSpeed(float s) { speed = s; }
    void WarpTo(GameObject* target);
    void GoTo(GameObject* target);

private:
    friend class Navigation;
    enum class LinkPhase : std::uint8_t { None, Approach, Cross, Waiting };

    const dtCrowdAgent* crowdAgent() const;
    dtCrowdAgent* editableCrowdAgent() const;
    Vec3 feet() const;
    float resolvedRadius() const;
    float resolvedHeight() const;
    void warnOnce(const char* what) const;

    Navigation* nav_ = nullptr;
    int slot_ = -1;                // crowd index, -1 when out of the crowd
    bool hasTarget_ = false;
    Vec3 target_{0};               // on the mesh
    bool userPending_ = false;     // the game asked and the path is not in yet
    bool hadPath_ = false;
    NavPathStatus status_ = NavPathStatus::Complete;
    bool wrote_ = false;
    Vec3 written_{0};              // the object position last put by the agent
    Vec3 pos_{0};                  // feet while out of the crowd (on a link, off the mesh)
    Vec3 vel_{0};
    LinkPhase link_ = LinkPhase::None;
    Vec3 linkStart_{0}, linkEnd_{0};
    Ref<NavLink> linkOwner_;
    mutable bool warned_ = false;
    // What the crowd was last told, to skip needless parameter updates.
    float appliedSpeed_ = -1, appliedAccel_ = -1, appliedRadius_ = -1, appliedHeight_ = -1;
    NavAvoidance appliedAvoidance_ = NavAvoidance::None;
    bool appliedAvoid_ = true;
    std::uint32_t version_ = 0;
    mutable std::uint32_t remainKey_ = 0;
    mutable std::uint32_t remainFrame_ = 0xffffffffu;
    mutable float remain_ = 0;
};

}  // namespace eng
