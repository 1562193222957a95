/*
 * Owns a world's walkable mesh and Detour crowd, and moves the registered agents over them. A
 * rebuild gathers geometry and links from scene components, makes the mesh, then the crowd, and
 * adds the agents. Each frame first feeds obstacle and link changes to the mesh, then picks up
 * outside moves, runs the crowd in short steps with a speed pass before and a state pass after
 * each, and last writes the transforms. An agent is either in the crowd, with a slot of 0 or more,
 * or outside it with slot -1, where a link phase may move it by hand.
 */
#include "engine/nav/navigation.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/log.h"
#include "engine/level/codecs.h"
#include "engine/level/problems.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_components.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"

namespace eng {

namespace {

// An agent the mesh changed under is looked for this far around (metres).
constexpr float kRecoverReach = 3.0f;
// Below this speed the object is not turned (it would spin on the spot).
constexpr float kTurnMinSpeed = 0.1f;
// Halting: an agent stops a little inside its stopping distance, so that a
// caller testing "remaining < stoppingDistance" sees it arrive.
constexpr float kStopMargin = 0.03f;
// Slack on the stopping point, in metres, within which an agent counts as arrived.
constexpr float kArrive = 0.01f;
// Lowest braking speed. The braking curve falls to zero at the stopping point, so without a floor
// the last centimetres would take very long.
constexpr float kMinApproach = 0.15f;
// The crowd slows every agent over its last two radii to the goal; that
// slow-down is undone so braking is ours alone (up to this factor while
// avoidance, which samples speeds up to the top speed, is still on).
constexpr float kMaxSlowdownUndo = 4.0f;
// How far from its end (or a link) an avoiding agent stops avoiding.
constexpr float kStraightReach = 1.5f;

// True while the crowd is still working on a target request, so its result cannot be judged yet.
bool pendingState(const dtCrowdAgent& ag) {
    return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

Vec3 v3(const float* p) { return {p[0], p[1], p[2]}; }

// Heading around the vertical axis, in radians: 0 for a forward of +z, a quarter turn for +x. Any
// tilt is lost.
float yawOf(const Quat& q) {
    const Vec3 f = q * axis::forward;
    return std::atan2(f.x, f.z);
}

// Horizontal length from the agent through its known corners, and whether
// the last of them ends the path.
float cornerDistance(const dtCrowdAgent& ag, bool& reachesEnd) {
    float d = 0;
    Vec3 prev = v3(ag.npos);
    for (int i = 0; i < ag.ncorners; ++i) {
        const Vec3 c = v3(&ag.cornerVerts[i * 3]);
        d += horizontalDistance(prev, c);
        prev = c;
    }
    // Without corners the distance is 0 and the flag false, so a caller must test the flag before
    // reading a small distance as arrival. The crowd holds just the next few corners, so on a long
    // path the sum covers only its beginning.
    reachesEnd = ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END);
    return d;
}

}  // namespace

Navigation::Navigation(World& world) : world_(world) {}

// The components hold pointers back to this object, which would dangle once it is gone. Slots are
// reset without leaving the crowd one by one, because the whole crowd is freed right after.
Navigation::~Navigation() {
    for (NavAgent* a : agents_) {
        a->nav_ = nullptr;
        a->slot_ = -1;
    }
    for (ObstacleEntry& e : obstacles_) e.obstacle->nav_ = nullptr;
    for (NavLink* l : links_) l->nav_ = nullptr;
    destroyCrowd();
}

// ---- scenes and building ------------------------------------------------------------

void Navigation::sceneUnloading(World& /*world*/, Scene& /*scene*/) { clear(); }

// Settings are read and their problems logged even if nothing gets built. Without an active
// NavStatic the old mesh is dropped and the settings are kept; the warning needs a section, so
// scenes that don't use navigation stay quiet.
void Navigation::sceneBuilt(World& /*world*/, Scene& scene) {
    const Json* section = scene.section("navigation");
    NavSettings s;
    if (section) {
        // Level files were checked on load; scenes built in code were not.
        Problems problems;
        ReadContext ctx;
        ctx.problems = &problems;
        ctx.file = scene.name();
        ctx.where = "navigation";
        s = readNavSettings(*section, &ctx);
        for (const Problem& p : problems.all()) world_.log().error("Navigation:: " + p.format());
    }
    bool anyGeometry = false;
    for (NavStatic* st : world_.findObjectsOfType<NavStatic>())
        if (st->isActiveAndEnabled()) anyGeometry = true;
    if (!anyGeometry) {
        clear();
        settings_ = s;
        if (section)
            world_.log().warning("Navigation:: scene '" + scene.name() +
                                 "' has a navigation section but no NavStatic geometry");
        return;
    }
    rebuild(s);
}

// Reads the active scene's section again without a context: bad keys fall back to their defaults
// here without being reported.
bool Navigation::rebuild() {
    const Json* section = world_.activeScene().section("navigation");
    return rebuild(section ? readNavSettings(*section, nullptr) : NavSettings{});
}

// Agents leave while the crowd still exists, so that their last positions can be saved. The crowd
// goes before the mesh because it works on that mesh.
void Navigation::clear() {
    for (NavAgent* a : agents_) {
        removeFromCrowd(*a);
        a->link_ = NavAgent::LinkPhase::None;
    }
    // Obstacle references and queued removals belong to the mesh being dropped. Zeroing the
    // reference also makes syncObstacles carve the obstacle again into the next mesh.
    for (ObstacleEntry& e : obstacles_) e.ref = 0;
    pendingRemovals_.clear();
    destroyCrowd();
    mesh_.reset();
}

// Freeing a null crowd does nothing, so this may be called repeatedly or before a crowd exists.
void Navigation::destroyCrowd() {
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
}

// Returns whether there is a mesh, not whether there is a crowd: if the crowd fails, path queries
// still work while the agents stay outside it.
bool Navigation::rebuild(const NavSettings& settings) {
    clear();
    // Must come before collectLinks, which takes its default link radius from these settings.
    settings_ = settings;
    const auto t0 = std::chrono::steady_clock::now();
    NavGeometry geometry;
    for (NavStatic* st : world_.findObjectsOfType<NavStatic>())
        if (st->isActiveAndEnabled()) st->appendGeometry(geometry);
    std::string error;
    mesh_ = NavMesh::build(settings_, geometry, collectLinks(), error);
    // The build has just taken in the current links, so the next frame need not set them again.
    linksDirty_ = false;
    buildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (!error.empty()) {
        if (mesh_)
            world_.log().warning("Navigation:: " + error);
        else
            world_.log().error("Navigation:: no mesh for '" + world_.activeScene().name() + "': " + error);
    }
    if (!mesh_) return false;

    crowd_ = dtAllocCrowd();
    // The second argument is the largest agent radius the crowd is laid out for, here twice the
    // configured one: 0.8 for a radius of 0.4.
    if (!crowd_ || !crowd_->init(settings_.maxAgents, settings_.agentRadius * 2.0f, mesh_->detourMesh())) {
        world_.log().error("Navigation:: the crowd could not be set up");
        destroyCrowd();
        return true;
    }
    // Avoidance qualities for NavAvoidance Low, Medium, High (slots 0..2).
    // A short horizon: with the library's 2.5 s an agent already slows down
    // metres before every wall it walks towards, corners included.
    dtObstacleAvoidanceParams p = *crowd_->getObstacleAvoidanceParams(0);
    p.horizTime = 1.0f;
    p.velBias = 0.5f;
    p.adaptiveDivs = 5;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 1;
    crowd_->setObstacleAvoidanceParams(0, &p);
    p.adaptiveDepth = 2;
    crowd_->setObstacleAvoidanceParams(1, &p);
    p.adaptiveDivs = 7;
    p.adaptiveRings = 3;
    p.adaptiveDepth = 3;
    crowd_->setObstacleAvoidanceParams(2, &p);

    // Agents may have registered before there was a mesh, or lost their slot in clear; each one
    // joins at its present feet position.
    for (NavAgent* a : agents_)
        if (!addToCrowd(*a, a->feet(), mesh_->placementExtents())) a->warnOnce("is not close enough to the navigation mesh");
    return true;
}

std::vector<NavLinkDef> Navigation::collectLinks() const {
    std::vector<NavLinkDef> out;
    for (const NavLink* l : links_) {
        NavLinkDef d;
        d.start = l->worldStart();
        d.end = l->worldEnd();
        // A radius of zero or less means "use the default", twice the agent radius. beginLink
        // repeats this rule when it looks for the link an agent is on, so change both together.
        d.radius = l->radius > 0 ? l->radius : settings_.agentRadius * 2.0f;
        d.bidirectional = l->bidirectional;
        d.id = l->instanceId();
        out.push_back(d);
    }
    return out;
}

// Without a mesh there is no work to wait for, so the answer is true.
bool Navigation::upToDate() const {
    if (!mesh_) return true;
    if (linksDirty_ || !pendingRemovals_.empty() || !mesh_->upToDate()) return false;
    // An obstacle that wants to carve but holds no reference, for instance because it is still
    // moving or the pool is full, keeps this false. So does one that no longer wants to carve but
    // still holds a reference.
    for (const ObstacleEntry& e : obstacles_)
        if (e.obstacle->carving != (e.ref != 0)) return false;
    return true;
}

// ---- queries ------------------------------------------------------------------------

std::optional<Vec3> Navigation::nearestPoint(const Vec3& p, float maxDistance) const {
    if (!mesh_) return std::nullopt;
    return mesh_->nearestPoint(p, maxDistance);
}

NavPath Navigation::findPath(const Vec3& from, const Vec3& to) const {
    if (!mesh_) return {};
    return mesh_->findPath(from, to);
}

std::vector<Navigation::AgentPath> Navigation::agentPaths() const {
    std::vector<AgentPath> out;
    out.reserve(agents_.size());
    for (const NavAgent* a : agents_) {
        AgentPath p;
        p.object = &a->gameObject();
        p.position = a->feet();
        p.destination = a->destination();
        p.status = a->pathStatus();
        p.corners = a->pathCorners();
        out.push_back(std::move(p));
    }
    return out;
}

void Navigation::appendMeshTriangles(std::vector<Vec3>& out) const {
    if (mesh_) mesh_->appendTriangles(out);
}

// ---- registration -------------------------------------------------------------------

void Navigation::registerAgent(NavAgent& a) {
    if (std::find(agents_.begin(), agents_.end(), &a) == agents_.end()) agents_.push_back(&a);
    a.slot_ = -1;
    a.link_ = NavAgent::LinkPhase::None;
    // Until the transform has been written again, written_ is stale; with this flag off
    // detectMoves does not mistake the difference for an outside move.
    a.wrote_ = false;
    if (crowd_ && !addToCrowd(a, a.feet(), mesh_->placementExtents()))
        a.warnOnce("is not close enough to the navigation mesh");
}

// Leaves the crowd and also forgets target, path state and velocity, so an agent registered again
// starts without an order.
void Navigation::unregisterAgent(NavAgent& a) {
    removeFromCrowd(a);
    a.link_ = NavAgent::LinkPhase::None;
    a.linkOwner_.reset();
    a.hasTarget_ = false;
    a.userPending_ = false;
    a.hadPath_ = false;
    a.status_ = NavPathStatus::Complete;
    a.vel_ = Vec3(0);
    agents_.erase(std::remove(agents_.begin(), agents_.end(), &a), agents_.end());
}

void Navigation::registerObstacle(NavObstacle& o) {
    for (const ObstacleEntry& e : obstacles_)
        if (e.obstacle == &o) return;
    ObstacleEntry e;
    e.obstacle = &o;
    obstacles_.push_back(e);
}

void Navigation::unregisterObstacle(NavObstacle& o) {
    for (auto it = obstacles_.begin(); it != obstacles_.end(); ++it)
        if (it->obstacle == &o) {
            // The reference lives in the entry, so the hole must be given back before the entry is
            // erased.
            uncarve(*it);
            obstacles_.erase(it);
            return;
        }
}

// Holding a reference only means the request was accepted. The hole counts as carved once the
// whole mesh is up to date, so work pending for another obstacle delays this answer too.
bool Navigation::obstacleCarved(const NavObstacle& o) const {
    for (const ObstacleEntry& e : obstacles_)
        if (e.obstacle == &o) return e.ref != 0 && mesh_ && mesh_->upToDate();
    return false;
}

void Navigation::registerLink(NavLink& l) {
    if (std::find(links_.begin(), links_.end(), &l) == links_.end()) links_.push_back(&l);
    linksDirty_ = true;
}

void Navigation::unregisterLink(NavLink& l) {
    links_.erase(std::remove(links_.begin(), links_.end(), &l), links_.end());
    linksDirty_ = true;
}

// ---- crowd membership ---------------------------------------------------------------

bool Navigation::addToCrowd(NavAgent& a, const Vec3& feet, const Vec3& extents) {
    removeFromCrowd(a);
    if (!crowd_) return false;
    Vec3 snapped;
    if (!mesh_->nearestPoly(feet, extents, &snapped)) {
        a.pos_ = feet;
        return false;
    }
    dtCrowdAgentParams p{};
    p.radius = a.resolvedRadius();
    p.height = a.resolvedHeight();
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    p.maxSpeed = std::max(0.0f, a.speed);
    // Both ranges scale with the agent: a radius of 0.4 looks 4.8 around for collisions and 12
    // ahead for path shortcuts. preStep repeats these factors when the radius changes.
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    if (a.avoidance != NavAvoidance::None) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    // The enum value minus one picks the quality slot filled in rebuild. None must be caught
    // first, as it has no slot; it gets slot 0, which has no effect while the avoidance flag is
    // off.
    p.obstacleAvoidanceType =
        static_cast<unsigned char>(a.avoidance == NavAvoidance::None ? 0 : static_cast<int>(a.avoidance) - 1);
    p.queryFilterType = 0;
    p.userData = &a;
    const int idx = crowd_->addAgent(&snapped.x, &p);
    if (idx < 0) {
        a.warnOnce("could not join the crowd: it is full (navigation.maxAgents)");
        a.pos_ = feet;
        return false;
    }
    a.slot_ = idx;
    // Remembers what the crowd was given, so that preStep passes parameters on only when one
    // differs.
    a.appliedSpeed_ = p.maxSpeed;
    a.appliedAccel_ = p.maxAcceleration;
    a.appliedRadius_ = p.radius;
    a.appliedHeight_ = p.height;
    a.appliedAvoidance_ = a.avoidance;
    a.appliedAvoid_ = a.avoidance != NavAvoidance::None;
    a.pos_ = snapped;
    a.warned_ = false;
    a.remainFrame_ = 0xffffffffu;
    // The target outlives crowd membership: after a rebuild, a recovery or a link the agent asks
    // for its path again.
    if (a.hasTarget_) requestTarget(a);
    return true;
}

void Navigation::removeFromCrowd(NavAgent& a) {
    if (a.slot_ >= 0 && crowd_) {
        // Read before the removal, since the slot may not be used afterwards. Outside the crowd,
        // pos_ is where the agent stands.
        a.pos_ = v3(crowd_->getAgent(a.slot_)->npos);
        crowd_->removeAgent(a.slot_);
    }
    a.slot_ = -1;
}

void Navigation::requestTarget(NavAgent& a) {
    if (a.slot_ < 0 || !a.hasTarget_) return;
    Vec3 snapped;
    const dtPolyRef ref = mesh_->nearestPoly(a.target_, mesh_->placementExtents(), &snapped);
    if (!ref || !crowd_->requestMoveTarget(a.slot_, ref, &snapped.x)) {
        // With the target dropped, postStep does not repeat a hopeless request on every step.
        a.hasTarget_ = false;
        a.userPending_ = false;
        a.hadPath_ = false;
        a.status_ = NavPathStatus::Invalid;
        crowd_->resetMoveTarget(a.slot_);
        return;
    }
    // Keeps the point on the mesh instead of the one asked for, so later requests start from a
    // reachable place.
    a.target_ = snapped;
    ++a.version_;
}

// ---- the frame ----------------------------------------------------------------------

void Navigation::animate(World& /*world*/, float dt) {
    ++frames_;
    if (!mesh_) return;
    syncObstacles();
    if (linksDirty_) {
        mesh_->setLinks(collectLinks());
        linksDirty_ = false;
    }
    mesh_->update(kTilesPerFrame);
    // The mesh has already been updated here, so a paused game still finishes its tiles while the
    // agents stand still.
    if (!crowd_ || dt <= 0) return;

    detectMoves();
    const float total = std::min(dt, Time::kMaximumDeltaTime);
    // Splits the frame into equal steps of at most kMaxCrowdStep. The small subtraction absorbs
    // rounding: a quotient of 3.00001 gives 3 steps, not 4.
    const int steps = std::max(1, static_cast<int>(std::ceil(total / kMaxCrowdStep - 1e-4f)));
    const float h = total / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) {
        preStep(h);
        crowd_->update(h, nullptr);
        postStep(h);
    }
    writeTransforms(total);
}

void Navigation::syncObstacles() {
    // Removals the mesh refused earlier are tried again first, before new obstacles ask for room.
    for (auto it = pendingRemovals_.begin(); it != pendingRemovals_.end();)
        it = mesh_->removeObstacle(*it) ? pendingRemovals_.erase(it) : it + 1;
    const double now = world_.time().time;
    for (ObstacleEntry& e : obstacles_) {
        NavObstacle& o = *e.obstacle;
        if (!o.carving) {
            uncarve(e);
            e.moving = false;
            continue;
        }
        const Transform& t = o.transform();
        const Vec3 pos = t.position();
        const Quat rot = t.rotation();
        const Vec3 scale = t.lossyScale();
        if (!e.ref) {
            if (e.moving && o.carveOnlyStationary) {
                // The last pose is replaced only when a limit is passed, so a slow drift adds up
                // and restarts the clock as well.
                if (glm::length(pos - e.lastPos) > 1e-3f || angleBetween(rot, e.lastRot) > 0.1f) {
                    e.lastPos = pos;
                    e.lastRot = rot;
                    e.stillSince = now;
                    continue;
                }
                if (now - e.stillSince < o.timeToStationary) continue;
            }
            // If the mesh refuses, the entry stays uncarved and the next frame tries again.
            if (carve(e)) e.moving = false;
            continue;
        }
        // Compared with the pose at carving time, not with the previous frame, so many small moves
        // add up to the threshold.
        const bool moved = glm::length(pos - e.pos) > o.moveThreshold || angleBetween(rot, e.rot) > 5.0f ||
                           glm::length(scale - e.scale) > 1e-3f || o.size != e.size || o.center != e.center;
        if (!moved) continue;
        uncarve(e);
        if (o.carveOnlyStationary) {
            // Carved again where it comes to rest.
            e.moving = true;
            e.lastPos = pos;
            e.lastRot = rot;
            e.stillSince = now;
        } else {
            carve(e);
        }
    }
}

// Records the pose the hole is made for, then asks the mesh for it. syncObstacles measures later
// moves against this record.
bool Navigation::carve(ObstacleEntry& e) {
    NavObstacle& o = *e.obstacle;
    const Transform& t = o.transform();
    e.pos = t.position();
    e.rot = t.rotation();
    e.scale = t.lossyScale();
    e.size = o.size;
    e.center = o.center;
    // A mirrored object has a negative scale; sizes must stay positive.
    const Vec3 s = glm::abs(e.scale) * glm::abs(o.size);
    const Vec3 c = t.transformPoint(o.center);
    // Holes grow by the agent radius, so agent centres keep clear of the
    // shape itself; a little extra height covers the voxel rounding of the
    // floor under it.
    const float r = settings_.agentRadius;
    const float pad = 2.0f * settings_.cellHeight;
    std::uint32_t ref = 0;
    if (o.shape == NavObstacleShape::Box) {
        // A box 2 wide with agent radius 0.4 gets a half width of 1.4. Only the heading is passed
        // on, so a tilted box is carved as an upright one.
        const Vec3 half(s.x * 0.5f + r, s.y * 0.5f + pad, s.z * 0.5f + r);
        ref = mesh_->addBoxObstacle(c, half, yawOf(e.rot));
    } else {
        const float rad = std::max(s.x, s.z) * 0.5f + r;
        // The cylinder is given by its base and full height, not its centre: with height 2 and pad
        // 0.1 it starts 1.1 below the centre and is 2.2 high.
        ref = mesh_->addCylinderObstacle(Vec3(c.x, c.y - s.y * 0.5f - pad, c.z), rad, s.y + 2.0f * pad);
    }
    if (!ref) {
        if (!warnedObstaclePool_)
            world_.log().warning("Navigation:: obstacle " + o.gameObject().path() +
                                 " waits: the obstacle queue or pool (navigation.maxObstacles) is full");
        warnedObstaclePool_ = true;
        return false;
    }
    e.ref = ref;
    return true;
}

// A removal the mesh cannot take now is queued for syncObstacles. The entry's reference is cleared
// at once either way, so it can be carved again or erased without waiting.
void Navigation::uncarve(ObstacleEntry& e) {
    if (!e.ref) return;
    if (mesh_ && !mesh_->removeObstacle(e.ref)) pendingRemovals_.push_back(e.ref);
    e.ref = 0;
}

void Navigation::detectMoves() {
    for (NavAgent* ap : agents_) {
        NavAgent& a = *ap;
        // An agent that has not been written yet has no position to compare with, and during a
        // link the game may be moving the object on purpose.
        if (!a.updatePosition || !a.wrote_ || a.link_ != NavAgent::LinkPhase::None) continue;
        const Vec3 now = a.transform().position();
        if (glm::length(now - a.written_) <= 1e-4f) continue;
        // Someone else moved the object: the agent follows it onto the mesh,
        // keeping its path when the move is a short one along the surface.
        a.written_ = now;
        const Vec3 feet = now - Vec3(0, a.baseOffset, 0);
        if (a.slot_ >= 0) {
            dtCrowdAgent* ag = crowd_->getEditableAgent(a.slot_);
            // Slides the path's start along the surface towards the new feet position. A wall
            // stops the slide, so a jump through one ends too far away and takes the full re-entry
            // below, which plans a new path.
            ag->corridor.movePosition(&feet.x, mesh_->detourQuery(), crowd_->getFilter(0));
            const Vec3 moved = v3(ag->corridor.getPos());
            if (horizontalDistance(moved, feet) < 0.05f && std::abs(moved.y - feet.y) < settings_.maxClimb + 0.1f) {
                dtVcopy(ag->npos, ag->corridor.getPos());
                // The cached walls around the agent belong to the old place and must be gathered
                // again.
                ag->boundary.reset();
                continue;
            }
        }
        if (!addToCrowd(a, feet, mesh_->placementExtents())) a.pos_ = feet;
    }
}

// Sets each walking agent's top speed for the coming step and decides whether it avoids others.
// Stopping and braking happen through this speed; the crowd does the steering.
void Navigation::preStep(float /*h*/) {
    for (NavAgent* ap : agents_) {
        NavAgent& a = *ap;
        if (a.slot_ < 0) continue;
        dtCrowdAgent* ag = crowd_->getEditableAgent(a.slot_);
        if (!ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
        a.pos_ = v3(ag->npos);  // where a link, if the crowd starts one now, is taken from

        float v = (a.isStopped || !a.hasTarget_) ? 0.0f : std::max(0.0f, a.speed);
        bool finalApproach = false;
        // While replanning, the agent still follows its old path, so braking must go on. During a
        // first request the corners may not lead to the goal yet.
        const bool planned = ag->targetState == DT_CROWDAGENT_TARGET_VALID || (ag->targetReplan && pendingState(*ag));
        if (v > 0 && planned) {
            bool reachesEnd = false;
            const float rem = cornerDistance(*ag, reachesEnd);
            const bool toLink =
                ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_OFFMESH_CONNECTION);
            if (toLink) finalApproach = rem < kStraightReach;
            if (reachesEnd) {
                const float sd = std::max(0.0f, a.stoppingDistance);
                // A stopping distance of 0.5 gives a stopping point of 0.47, with arrival at 0.48,
                // just inside what a caller tests for. Distances up to the margin stop at the goal
                // itself.
                const float stopAt = sd > kStopMargin ? sd - kStopMargin : 0.0f;
                finalApproach = rem < stopAt + kStraightReach;
                if (rem <= stopAt + kArrive) {
                    v = 0;
                    if (!a.autoBraking) {
                        // Without braking the agent arrives at full speed. A top speed of 0 alone
                        // would slow it only as fast as its acceleration allows and carry it past
                        // the point, so its velocities are cleared directly.
                        dtVset(ag->vel, 0, 0, 0);
                        dtVset(ag->nvel, 0, 0, 0);
                        dtVset(ag->dvel, 0, 0, 0);
                    }
                } else if (a.autoBraking) {
                    // The speed from which the agent can just stop in the distance left, the root
                    // of 2 * acceleration * distance: acceleration 8 with 1 metre left gives 4.
                    v = std::min(v, std::max(kMinApproach, std::sqrt(2.0f * std::max(a.acceleration, 0.1f) *
                                                                     (rem - stopAt))));
                }
                const float slow = ag->params.radius * 2.0f;
                const float toEnd = dtVdist2D(ag->npos, &ag->cornerVerts[(ag->ncorners - 1) * 3]);
                // With radius 0.4 the crowd slows down over the last 0.8. At 0.4 from the end it
                // halves the speed, so the speed is doubled here; at 0.1 the factor would be 8,
                // and is held to 4 unless this is the final approach.
                if (v > 0 && toEnd < slow)
                    v *= finalApproach ? slow / std::max(toEnd, 1e-3f)
                                       : std::min(slow / std::max(toEnd, 1e-3f), kMaxSlowdownUndo);
            }
        }
        // Avoidance steers away from the mesh's edges, so an end point on an
        // edge (the closest point of a partial path, a link's foot) is
        // crawled up to and never reached: the last stretch is walked
        // straight.
        const bool avoid = a.avoidance != NavAvoidance::None && !finalApproach;
        const float accel = std::max(0.0f, a.acceleration);
        const float radius = a.resolvedRadius();
        const float height = a.resolvedHeight();
        if (v != a.appliedSpeed_ || accel != a.appliedAccel_ || radius != a.appliedRadius_ ||
            height != a.appliedHeight_ || a.avoidance != a.appliedAvoidance_ || avoid != a.appliedAvoid_) {
            // Starts from the current parameters so that fields not handled here, such as the
            // separation weight and user data, are kept.
            dtCrowdAgentParams p = ag->params;
            p.maxSpeed = v;
            p.maxAcceleration = accel;
            p.radius = radius;
            p.height = height;
            p.collisionQueryRange = radius * 12.0f;
            p.pathOptimizationRange = radius * 30.0f;
            p.updateFlags =
                DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
            if (avoid) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
            p.obstacleAvoidanceType =
                static_cast<unsigned char>(a.avoidance == NavAvoidance::None ? 0 : static_cast<int>(a.avoidance) - 1);
            crowd_->updateAgentParameters(a.slot_, &p);
            a.appliedAvoid_ = avoid;
            a.appliedSpeed_ = v;
            a.appliedAccel_ = accel;
            a.appliedRadius_ = radius;
            a.appliedHeight_ = height;
            a.appliedAvoidance_ = a.avoidance;
        }
    }
}

void Navigation::postStep(float h) {
    // Work on a copy: beginning a link or recovering changes membership.
    const std::vector<NavAgent*> agents = agents_;
    for (NavAgent* ap : agents) {
        NavAgent& a = *ap;
        if (a.slot_ < 0) {
            // Agents on a link are outside the crowd, so they are moved here with the same step
            // length.
            if (a.link_ != NavAgent::LinkPhase::None) advanceLink(a, h);
            continue;
        }
        const dtCrowdAgent* ag = crowd_->getAgent(a.slot_);
        // The crowd would carry the agent over the link by itself. It is taken out instead, and
        // advanceLink does the walking.
        if (ag->state == DT_CROWDAGENT_STATE_OFFMESH) {
            beginLink(a);
            continue;
        }
        if (ag->state == DT_CROWDAGENT_STATE_INVALID) {
            recover(a, v3(ag->npos));
            continue;
        }
        const bool pending = pendingState(*ag);
        if (a.hasTarget_ && ag->targetState == DT_CROWDAGENT_TARGET_NONE) {
            // The crowd lost the target when the mesh changed under it.
            requestTarget(a);
            continue;
        }
        // The request counts as pending until the crowd has settled it, whether it succeeded or
        // failed.
        if (!pending) a.userPending_ = false;
        if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && a.hasTarget_) {
            // The path is also partial when it ends in another polygon than the target's.
            const bool partial = ag->partial || ag->corridor.getLastPoly() != ag->targetRef;
            if (!ag->targetReplan || !pending) a.status_ = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
            a.hadPath_ = true;
        } else if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED && a.hasTarget_) {
            a.status_ = NavPathStatus::Invalid;
            a.hadPath_ = false;
        }
    }
}

// Takes the agent out of the crowd and sets up the walk to the link's foot and across. The crowd
// doesn't say which link component it used, so the nearest one with a matching end is searched
// for.
void Navigation::beginLink(NavAgent& a) {
    const dtCrowdAgent* ag = crowd_->getAgent(a.slot_);
    // The crowd has already moved the agent a little along its own take on
    // the link; the walk starts from where the step found it.
    const Vec3 here = a.pos_;
    // On entering a link the crowd moves the path's start to the far side, so this is the landing
    // point.
    const Vec3 landing = v3(ag->corridor.getPos());
    // Which link: the one with an end where the crowd is taking the agent.
    NavLink* best = nullptr;
    Vec3 start = here;
    float bestD = 1e30f;
    for (NavLink* l : links_) {
        // Matching allows 0.25 beyond the link's own radius: 1.05 for a default link with agent
        // radius 0.4.
        const float r = (l->radius > 0 ? l->radius : settings_.agentRadius * 2.0f) + 0.25f;
        const Vec3 s = l->worldStart(), e = l->worldEnd();
        const float dEnd = horizontalDistance(e, landing);
        if (dEnd < r && dEnd < bestD) {
            bestD = dEnd;
            best = l;
            start = s;
        }
        const float dStart = horizontalDistance(s, landing);
        // Landing at the start means walking the link backwards, which only a bidirectional one
        // allows; the foot is then its end.
        if (l->bidirectional && dStart < r && dStart < bestD) {
            bestD = dStart;
            best = l;
            start = e;
        }
    }
    Vec3 snapped;
    if (mesh_->nearestPoly(start, mesh_->placementExtents(), &snapped)) start = snapped;
    removeFromCrowd(a);
    // removeFromCrowd has just overwritten pos_ with the crowd's own, already advanced position.
    a.pos_ = here;
    // If no link matches, the foot is the present position, so the approach ends at once and the
    // crossing starts from here.
    a.linkStart_ = best ? start : here;
    a.linkEnd_ = landing;
    a.linkOwner_ = best;
    a.link_ = NavAgent::LinkPhase::Approach;
    const Vec3 toStart = a.linkStart_ - here;
    a.vel_ = glm::length(toStart) > 1e-4f ? glm::normalize(toStart) * std::max(0.0f, a.speed) : Vec3(0);
}

// Moves the agent in a straight line to the foot, then to the landing point. What is left of a
// step on reaching a goal is not spent on the next stretch, so each phase starts on a new step.
void Navigation::advanceLink(NavAgent& a, float h) {
    if (a.link_ == NavAgent::LinkPhase::Waiting || a.isStopped || a.speed <= 0) {
        a.vel_ = Vec3(0);
        return;
    }
    const Vec3 goal = a.link_ == NavAgent::LinkPhase::Approach ? a.linkStart_ : a.linkEnd_;
    const Vec3 d = goal - a.pos_;
    const float dist = glm::length(d);
    const float step = a.speed * h;
    // Speed 4 and a step of 0.02 cover 0.08; anything nearer is reached in this step and set
    // exactly.
    if (dist > step) {
        a.vel_ = d / dist * a.speed;
        a.pos_ += d / dist * step;
        return;
    }
    // At a distance of zero there is no direction to divide by, so the previous velocity stays.
    a.vel_ = dist > 1e-6f ? d / dist * a.speed : a.vel_;
    a.pos_ = goal;
    if (a.link_ == NavAgent::LinkPhase::Cross) {
        completeLink(a);
    } else if (a.autoTraverseOffMeshLink) {
        a.link_ = NavAgent::LinkPhase::Cross;
    } else {
        // From here the game moves the object; it starts from the link's foot.
        a.link_ = NavAgent::LinkPhase::Waiting;
        a.vel_ = Vec3(0);
        if (a.updatePosition) {
            a.transform().setPosition(a.pos_ + Vec3(0, a.baseOffset, 0));
            a.written_ = a.transform().position();
            a.wrote_ = true;
        }
    }
}

void Navigation::completeLink(NavAgent& a) {
    // Outside a link there is nothing to finish, so a repeated call has no effect.
    if (a.link_ == NavAgent::LinkPhase::None) return;
    // Cleared before rejoining: if the landing misses the mesh, the agent is left with neither
    // slot nor phase, and writeTransforms leaves its object alone.
    a.link_ = NavAgent::LinkPhase::None;
    a.linkOwner_.reset();
    a.pos_ = a.linkEnd_;
    if (!mesh_ || !addToCrowd(a, a.linkEnd_, mesh_->placementExtents())) {
        a.warnOnce("landed off the navigation mesh at the end of a link");
        return;
    }
    if (a.updatePosition) {
        // The object may have been moved during the link. Writing and recording its position here
        // keeps detectMoves from taking that for an outside move.
        a.transform().setPosition(a.pos_ + Vec3(0, a.baseOffset, 0));
        a.written_ = a.transform().position();
        a.wrote_ = true;
    }
}

// Puts an agent the crowd has declared invalid back on the mesh, searching 3 metres sideways and
// one agent height up and down. If that fails it stays out of the crowd at its last position.
void Navigation::recover(NavAgent& a, const Vec3& from) {
    removeFromCrowd(a);
    const Vec3 ext(kRecoverReach, settings_.agentHeight, kRecoverReach);
    if (!addToCrowd(a, from, ext)) {
        a.pos_ = from;
        a.warnOnce("fell off the navigation mesh");
    }
}

// Copies positions and headings to the objects after the last step. Agents waiting at a link or
// off the mesh are skipped, so the game can move them freely.
void Navigation::writeTransforms(float dt) {
    for (NavAgent* ap : agents_) {
        NavAgent& a = *ap;
        Vec3 feet, vel;
        if (a.slot_ >= 0) {
            const dtCrowdAgent* ag = crowd_->getAgent(a.slot_);
            feet = v3(ag->npos);
            vel = v3(ag->vel);
        } else if (a.link_ == NavAgent::LinkPhase::Approach || a.link_ == NavAgent::LinkPhase::Cross) {
            feet = a.pos_;
            vel = a.vel_;
        } else {
            continue;
        }
        Transform& t = a.transform();
        if (a.updatePosition) {
            t.setPosition(feet + Vec3(0, a.baseOffset, 0));
            // Read back from the transform instead of kept from the sum, so that rounding in the
            // transform does not look like an outside move.
            a.written_ = t.position();
            a.wrote_ = true;
        }
        const Vec3 flat(vel.x, 0, vel.z);
        // Only the horizontal velocity turns the object, so slopes do not tilt it, and the turn is
        // limited to angularSpeed over this frame's time.
        if (a.updateRotation && glm::length(flat) > kTurnMinSpeed)
            t.setRotation(rotateTowards(t.rotation(), lookRotation(flat), a.angularSpeed * dt));
    }
}

}  // namespace eng
