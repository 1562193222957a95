/*
 * Answers the game's commands and questions about one agent of the crowd. An agent is in the crowd
 * (slot_ of 0 or more), on a link (link_ not None, with pos_ and vel_ in place of the crowd's
 * values) or off the mesh, and the queries choose their source by that state. Commands that move
 * the agent or change its target also raise version_, which drops the stored path length. The
 * private state is shared with Navigation, a friend, which the agent joins in onEnable and leaves
 * in onDisable.
 */
#include "engine/nav/nav_agent.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/nav/nav_components.h"
#include "engine/nav/navigation.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace eng {

namespace {

Vec3 v3(const float* p) { return {p[0], p[1], p[2]}; }

// True from the request until the crowd has a corridor to the target; the crowd's own re-plans
// pass through these states too.
bool pendingState(const dtCrowdAgent& ag) {
    return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

void NavAgent::describe(TypeBuilder<NavAgent>& t) {
    t.field("speed", &NavAgent::speed)
        .field("angularSpeed", &NavAgent::angularSpeed)
        .field("acceleration", &NavAgent::acceleration)
        .field("stoppingDistance", &NavAgent::stoppingDistance)
        .field("autoBraking", &NavAgent::autoBraking)
        .field("updatePosition", &NavAgent::updatePosition)
        .field("updateRotation", &NavAgent::updateRotation)
        .field("autoTraverseOffMeshLink", &NavAgent::autoTraverseOffMeshLink)
        .field("radius", &NavAgent::radius)
        .field("height", &NavAgent::height)
        .field("baseOffset", &NavAgent::baseOffset)
        .field("avoidance", &NavAgent::avoidance)
        .field("isStopped", &NavAgent::isStopped)
        .op("Stop", &NavAgent::Stop)
        .op("Resume", &NavAgent::Resume)
        .op("ResetPath", &NavAgent::ResetPath)
        .op("SetSpeed", &NavAgent::SetSpeed)
        .op("WarpTo", &NavAgent::WarpTo)
        .op("GoTo", &NavAgent::GoTo)
        .op("CompleteOffMeshLink", &NavAgent::completeOffMeshLink);
}

void NavAgent::onEnable() {
    nav_ = world().system<Navigation>();
    if (nav_) nav_->registerAgent(*this);
}

void NavAgent::onDisable() {
    if (nav_) nav_->unregisterAgent(*this);
    nav_ = nullptr;
}

// Null without a crowd slot. Callers read that as "on a link or off the mesh" and then look at
// link_.
const dtCrowdAgent* NavAgent::crowdAgent() const {
    if (!nav_ || slot_ < 0 || !nav_->crowd_) return nullptr;
    return nav_->crowd_->getAgent(slot_);
}

dtCrowdAgent* NavAgent::editableCrowdAgent() const {
    if (!nav_ || slot_ < 0 || !nav_->crowd_) return nullptr;
    return nav_->crowd_->getEditableAgent(slot_);
}

// The crowd's position comes first, then the one kept while on a link, and last the object's own.
// With baseOffset 1 an object at height 3 has its feet at height 2.
Vec3 NavAgent::feet() const {
    if (const dtCrowdAgent* ag = crowdAgent()) return v3(ag->npos);
    if (link_ != LinkPhase::None) return pos_;
    return transform().position() - Vec3(0, baseOffset, 0);
}

// Zero and negative values both mean the mesh's radius; without a Navigation system the default
// settings give it.
float NavAgent::resolvedRadius() const {
    return radius > 0 ? radius : (nav_ ? nav_->settings().agentRadius : NavSettings{}.agentRadius);
}

float NavAgent::resolvedHeight() const {
    return height > 0 ? height : (nav_ ? nav_->settings().agentHeight : NavSettings{}.agentHeight);
}

// One flag serves all messages, so after the first warning a different one from the same agent
// stays silent too.
void NavAgent::warnOnce(const char* what) const {
    if (warned_) return;
    warned_ = true;
    log().warning("NavAgent:: " + gameObject().path() + " " + what);
}

// ---- commands -----------------------------------------------------------------------

bool NavAgent::setDestination(const Vec3& target) {
    if (!isOnNavMesh()) {
        warnOnce("cannot take a destination: it is not on a navigation mesh");
        return false;
    }
    const NavMesh& mesh = *nav_->mesh();
    Vec3 snapped;
    // The target is moved onto the mesh within the placement box; a ref of 0 means that no polygon
    // was in reach.
    const std::uint32_t ref = mesh.nearestPoly(target, mesh.placementExtents(), &snapped);
    // Raised before the outcome is known, since a refused target also ends the old path and its
    // stored length.
    ++version_;
    if (!ref) {
        // Nowhere on the mesh near the target: no path, and the agent halts.
        if (slot_ >= 0) nav_->crowd_->resetMoveTarget(slot_);
        hasTarget_ = false;
        userPending_ = false;
        hadPath_ = false;
        status_ = NavPathStatus::Invalid;
        return false;
    }
    hasTarget_ = true;
    target_ = snapped;
    userPending_ = true;
    if (slot_ >= 0) {
        // Keeps the old path (hasPath) until the new one is in.
        if (const dtCrowdAgent* ag = crowdAgent(); ag && ag->targetState != DT_CROWDAGENT_TARGET_VALID && !pendingState(*ag))
            hadPath_ = false;
        // A refused request leaves no target behind, so hasPath() and pathPending() turn false at
        // once.
        if (!nav_->crowd_->requestMoveTarget(slot_, ref, &snapped.x)) {
            hasTarget_ = false;
            userPending_ = false;
            status_ = NavPathStatus::Invalid;
            return false;
        }
    }
    // On a link the request is made when the agent lands.
    return true;
}

bool NavAgent::warp(const Vec3& position) {
    if (!nav_ || !nav_->hasMesh() || !nav_->crowd_) return false;
    const NavMesh& mesh = *nav_->mesh();
    Vec3 snapped;
    // Searches before changing anything, so a failed search leaves position, link and target
    // alone. The argument is an object position: baseOffset comes off for the search and goes back
    // on below.
    if (!mesh.nearestPoly(position - Vec3(0, baseOffset, 0), mesh.placementExtents(), &snapped)) return false;
    // The link must end here, or the queries would go on answering from the link's ends instead of
    // the new place.
    link_ = LinkPhase::None;
    linkOwner_.reset();
    vel_ = Vec3(0);
    ++version_;
    if (!nav_->addToCrowd(*this, snapped, mesh.placementExtents())) return false;
    transform().setPosition(snapped + Vec3(0, baseOffset, 0));
    // Read back from the transform, so written_ equals what the transform reports, rounding
    // included.
    written_ = transform().position();
    wrote_ = true;
    return true;
}

void NavAgent::resetPath() {
    ++version_;
    hasTarget_ = false;
    userPending_ = false;
    hadPath_ = false;
    status_ = NavPathStatus::Complete;
    if (slot_ >= 0 && nav_ && nav_->crowd_) nav_->crowd_->resetMoveTarget(slot_);
}

void NavAgent::setNextPosition(const Vec3& position) {
    const Vec3 wanted = position - Vec3(0, baseOffset, 0);
    ++version_;
    if (dtCrowdAgent* ag = editableCrowdAgent()) {
        // The corridor slides the point along the mesh and stops it at walls, so npos is taken
        // from the corridor and not from `wanted`.
        ag->corridor.movePosition(&wanted.x, nav_->mesh()->detourQuery(), nav_->crowd_->getFilter(0));
        ag->npos[0] = ag->corridor.getPos()[0];
        ag->npos[1] = ag->corridor.getPos()[1];
        ag->npos[2] = ag->corridor.getPos()[2];
        // The nearby walls were gathered round the old position; dropping them makes the crowd
        // gather them again.
        ag->boundary.reset();
        if (updatePosition) {
            transform().setPosition(v3(ag->npos) + Vec3(0, baseOffset, 0));
            written_ = transform().position();
            wrote_ = true;
        }
        return;
    }
    // On a link there is no surface to hold the point to, so it is taken as given. An agent off
    // the mesh ignores the call.
    if (link_ != LinkPhase::None) pos_ = wanted;
}

void NavAgent::setVelocity(const Vec3& velocity) {
    if (dtCrowdAgent* ag = editableCrowdAgent()) {
        // vel is the current velocity, nvel the one after avoidance and dvel the desired one.
        // Setting the three together makes velocity() and desiredVelocity() agree at once.
        for (float* v : {ag->vel, ag->nvel, ag->dvel}) {
            v[0] = velocity.x;
            v[1] = velocity.y;
            v[2] = velocity.z;
        }
        return;
    }
    vel_ = velocity;
}

void NavAgent::completeOffMeshLink() {
    if (nav_ && link_ != LinkPhase::None) nav_->completeLink(*this);
}

void NavAgent::WarpTo(GameObject* target) {
    if (!target) {
        log().warning("NavAgent:: " + gameObject().path() + " WarpTo without a target");
        return;
    }
    warp(target->transform().position());
}

void NavAgent::GoTo(GameObject* target) {
    if (!target) {
        log().warning("NavAgent:: " + gameObject().path() + " GoTo without a target");
        return;
    }
    setDestination(target->transform().position());
}

// ---- queries ------------------------------------------------------------------------

bool NavAgent::isOnNavMesh() const {
    // An agent crossing a link has no crowd slot but still counts as on the mesh, so it can take a
    // new destination there.
    return nav_ && nav_->hasMesh() && (slot_ >= 0 || link_ != LinkPhase::None);
}

Vec3 NavAgent::destination() const { return hasTarget_ ? target_ : feet(); }

bool NavAgent::pathPending() const {
    // userPending_ keeps the crowd's own re-plans from being reported as a request of the game.
    if (!userPending_ || !hasTarget_) return false;
    if (const dtCrowdAgent* ag = crowdAgent()) return pendingState(*ag);
    // On a link the request waits for the landing, so it is pending for the whole crossing.
    return link_ != LinkPhase::None;
}

NavPathStatus NavAgent::pathStatus() const { return status_; }

bool NavAgent::hasPath() const {
    if (!hasTarget_) return false;
    if (link_ != LinkPhase::None) return true;
    const dtCrowdAgent* ag = crowdAgent();
    if (!ag) return false;
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) return true;
    // While a new path is being searched, the old one counts only if there was one when the
    // request came.
    return pendingState(*ag) && hadPath_;
}

float NavAgent::remainingDistance() const {
    if (!hasTarget_) return 0;
    if (link_ != LinkPhase::None) {
        // Adds the legs still ahead, with a straight line after the link. With 2 to the start, 3
        // across and 5 beyond, Approach gives 10; in a later phase, 1 from the end, it gives 6.
        const Vec3 next = link_ == LinkPhase::Approach ? linkStart_ : linkEnd_;
        float d = horizontalDistance(pos_, next);
        if (link_ == LinkPhase::Approach) d += horizontalDistance(linkStart_, linkEnd_);
        return d + horizontalDistance(linkEnd_, target_);
    }
    const dtCrowdAgent* ag = crowdAgent();
    if (!ag) return horizontalDistance(feet(), target_);
    // A fresh request has no corridor to measure yet (a re-plan keeps its
    // old one, which still leads there).
    if (pendingState(*ag) && !ag->targetReplan) return horizontalDistance(v3(ag->npos), target_);
    const std::uint32_t frame = nav_->frames_;
    // The path is measured once per frame however often it is asked for. The version must match
    // too, since a command may change the path within the frame.
    if (remainFrame_ == frame && remainKey_ == version_) return remain_;
    const std::vector<Vec3> corners = nav_->mesh()->straightPath(v3(ag->npos), v3(ag->corridor.getTarget()),
                                                                 ag->corridor.getPath(), ag->corridor.getPathCount());
    float d = 0;
    // Fewer than two corners add nothing, so a failed or empty path measures 0.
    for (std::size_t i = 1; i < corners.size(); ++i) d += horizontalDistance(corners[i - 1], corners[i]);
    remain_ = d;
    remainFrame_ = frame;
    remainKey_ = version_;
    return d;
}

Vec3 NavAgent::velocity() const {
    if (const dtCrowdAgent* ag = crowdAgent()) return v3(ag->vel);
    return link_ != LinkPhase::None ? vel_ : Vec3(0);
}

Vec3 NavAgent::desiredVelocity() const {
    if (const dtCrowdAgent* ag = crowdAgent()) return v3(ag->dvel);
    return link_ != LinkPhase::None ? vel_ : Vec3(0);
}

Vec3 NavAgent::steeringTarget() const {
    if (link_ == LinkPhase::Approach) return linkStart_;
    if (link_ != LinkPhase::None) return linkEnd_;
    if (const dtCrowdAgent* ag = crowdAgent()) {
        if (!hasTarget_) return v3(ag->npos);
        // cornerVerts holds x, y, z per corner, nearest first, so its first three floats are the
        // next corner.
        if (ag->ncorners > 0) return v3(ag->cornerVerts);
        return v3(ag->corridor.getTarget());
    }
    return feet();
}

Vec3 NavAgent::nextPosition() const { return feet() + Vec3(0, baseOffset, 0); }

bool NavAgent::isOnOffMeshLink() const { return link_ != LinkPhase::None; }

NavLinkData NavAgent::currentOffMeshLink() const {
    NavLinkData d;
    if (link_ == LinkPhase::None) return d;
    d.valid = true;
    d.startPos = linkStart_;
    d.endPos = linkEnd_;
    d.link = linkOwner_;
    return d;
}

std::vector<Vec3> NavAgent::pathCorners() const {
    std::vector<Vec3> out;
    if (!hasTarget_) return out;
    if (link_ != LinkPhase::None) {
        out.push_back(pos_);
        if (link_ == LinkPhase::Approach) out.push_back(linkStart_);
        out.push_back(linkEnd_);
        // A target within a millimetre of the link's end would only repeat the last corner, so it
        // is left out.
        if (horizontalDistance(linkEnd_, target_) > 1e-3f) out.push_back(target_);
        return out;
    }
    const dtCrowdAgent* ag = crowdAgent();
    if (!ag || ag->corridor.getPathCount() == 0) return out;
    return nav_->mesh()->straightPath(v3(ag->npos), v3(ag->corridor.getTarget()), ag->corridor.getPath(),
                                      ag->corridor.getPathCount());
}

}  // namespace eng
