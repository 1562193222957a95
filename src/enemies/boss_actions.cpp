/*
 * Gives the boss machines their behaviour: actions steer the agent, the animator and the doors,
 * decisions answer the yes-or-no questions that pick the next state, and two factories build both
 * from a machine file's JSON. They work together through fields of the StateController passed in.
 * LookDecision sets playerDetected, the chases read it and set atacando when a kill begins, and
 * PatrolAction fills waitInPose for WaitDecision to count down. Agent paths take time to settle,
 * so most tests on distance wait until no path is pending.
 */
#include "enemies/boss_actions.h"

#include <cmath>

#include "enemies/anim_controller.h"
#include "enemies/enemy_links.h"
#include "enemies/gestor_ia.h"
#include "enemies/state_controller.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"
#include "game/game_gestor.h"
#include "player/keli_player.h"
#include "world/moving_leaves.h"

namespace corvalt {

using eng::Vec3;

namespace {

float flatDistance(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// A pending path never counts as arrived, whatever distance the agent reports.
bool arrived(const eng::NavAgent& a) {
    return !a.pathPending() && a.remainingDistance() <= a.stoppingDistance;
}

// Horizontal distance from the agent to its destination.
float toDestination(const StateController& c) {
    const eng::NavAgent* a = c.agent.get();
    return a ? flatDistance(a->transform().position(), a->destination()) : 0.0f;
}

// Measured from the agent where there is one, else from the boss itself. A missing player gives 0,
// which reads as touching him, so a caller tests for the body first.
float toPlayer(const StateController& c) {
    if (!c.playerBody()) return 0.0f;
    const eng::NavAgent* a = c.agent.get();
    const Vec3 from = a ? a->transform().position() : c.transform().position();
    return flatDistance(from, c.playerPosition());
}

// Flat distances ignore floors; this gap keeps a player right above or below the boss from
// counting as near.
float heightGap(const StateController& c) {
    return std::fabs(c.transform().position().y - c.playerPosition().y);
}

std::optional<eng::RaycastHit> sight(StateController& c, const Vec3& target, float length,
                                     eng::LayerMask mask) {
    eng::PhysicsWorld* physics = c.world().system<eng::PhysicsWorld>();
    const Vec3 from = c.eyesPosition();
    const Vec3 dir = target - from;
    // A target at the eyes themselves has no direction to normalize. The ray runs for length, not
    // up to the target, so it can stop short of it or pass beyond it.
    if (!physics || length <= 0 || glm::dot(dir, dir) < 1e-12f) return std::nullopt;
    return physics->raycast(eng::Ray{from, glm::normalize(dir)}, length, mask);
}

float angleDegrees(const Vec3& a, const Vec3& b) {
    // A vector with no length gives 0 degrees, which falls inside any view cone.
    if (glm::dot(a, a) < 1e-12f || glm::dot(b, b) < 1e-12f) return 0.0f;
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN;
    // hence the clamp.
    const float cosv = glm::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f);
    return glm::degrees(std::acos(cosv));
}

void runAnimation(StateController& c) {
    // With no GameGestor, or with facil at 1 or less, the chase doesn't ask for the run.
    if (const GameGestor* g = GameGestor::Instance; g && g->facil > 1) c.Run();
}

// The player's layer becomes 0 (a kill has begun), the HUD goes and the
// late step starts the kill.
void beginKill(StateController& c) {
    // ChaseAction::chase tests for layer 0, so its next evaluation stands down instead of starting
    // the kill again.
    if (eng::GameObject* p = c.playerBody()) p->setLayer(0);
    if (GameGestor* g = GameGestor::Instance) g->NoMiraNoMueve();
    c.atacando = true;
}

}  // namespace

// ---- PatrolAction ----------------------------------------------------------------------------

void PatrolAction::Act(StateController& c) {
    eng::NavAgent* a = c.agent.get();
    if (!a) return;
    a->isStopped = false;
    const int count = c.waypointCount();
    // Without a complete path the boss gives up this waypoint. It takes the index drawn at the
    // previous failure and draws another for the next one: with destPoint 0 and three waypoints it
    // heads for 0 now, and destPoint becomes 1 or 2.
    if (a->pathStatus() != eng::NavPathStatus::Complete && count > 0) {
        // destPoint is shared, so a boss with a longer list may have left it beyond this one's
        // count; 0 is used then.
        c.nextWayPoint = destPoint < count ? destPoint : 0;
        // With a single waypoint there is no other to draw.
        if (count > 1) {
            int next = destPoint;
            // Draws until the index differs from the last one, which can only end when there are
            // at least two waypoints.
            while (next == destPoint) {
                next = c.world().random().range(0, count);
                if (next >= count) next = 0;
            }
            destPoint = next;
        }
    }
    // Asked again only when it moved: a fresh request leaves the path pending
    // for a frame, and the arrival test that follows would never see it.
    if (c.nextWayPoint >= 0 && c.nextWayPoint < count) {
        const Vec3 target = c.waypoint(c.nextWayPoint);
        if (!a->hasPath() || flatDistance(a->destination(), target) > 0.05f) a->setDestination(target);
    }
    const bool valid = c.nextWayPoint >= 0 && c.nextWayPoint < count;
    c.thisWaypoint = valid && c.wayPointList[c.nextWayPoint]
                         ? c.wayPointList[c.nextWayPoint]->getComponent<WayPoint>()
                         : nullptr;
    if (arrived(*a)) {
        if (AnimController* an = c.animCtrl.get()) an->PoseCtrl();
        // Refilled on each call while the boss stands at the waypoint. One without a WayPoint
        // component gives 0, so WaitDecision holds at its next call.
        c.waitInPose = c.thisWaypoint ? c.thisWaypoint->waitTime : 0.0f;
    }
}

bool ActionPatrolDone::Decide(StateController& c) {
    eng::NavAgent* a = c.agent.get();
    const int count = c.waypointCount();
    // The test for an empty list also keeps the remainder below from dividing by zero.
    if (!a || count == 0 || !arrived(*a)) return false;
    c.CalculatePath(c.waypoint(c.nextWayPoint));
    // Answering true moves the index on, so each true answer uses up one waypoint. It wraps at the
    // end: with four waypoints, 3 is followed by 0.
    c.nextWayPoint = (c.nextWayPoint + 1) % count;
    return true;
}

bool WaitDecision::Decide(StateController& c) {
    // The wait is counted in evaluations, not seconds: a waitTime of 3 goes to 2, 1 and 0, and the
    // third call answers true.
    c.waitInPose -= 1;
    waitOut = c.waitInPose < 0.1f;
    return waitOut;
}

// ---- chases ----------------------------------------------------------------------------------

void ChaseAction::Act(StateController& c) {
    eng::NavAgent* a = c.agent.get();
    // chase uses the agent without a null test of its own in most places, so this check has to
    // stay in front of it.
    if (a && !a->pathPending()) chase(c);
    runAnimation(c);
}

void ChaseAction::chase(StateController& c) {
    eng::NavAgent* a = c.agent.get();
    const int layer = c.playerLayer();
    // A missing player, a kill under way or layer 12 ends the chase. The agent is stopped before
    // the switch so it doesn't walk on along its old path.
    if (!c.playerBody() || layer == 0 || layer == 12) {
        if (a && a->enabled()) a->isStopped = true;
        c.TransitionToState(c.stPose);
        return;
    }
    if (const GestorIA* ia = GestorIA::Instance; ia && ia->escondidoVisto) {
        c.log().info("ChaseAction:: el listo visto");
        return;
    }
    // Kept from the last settled path, because the requests below can make the path pending and
    // the later tests still need a distance.
    if (!a->pathPending()) distancia = toDestination(c);
    eng::Navigation* nav = c.world().system<eng::Navigation>();
    // A boss on the move keeps its destination here; one without a path or standing still gets a
    // navigable point near the player. If none is found within the search, the old destination
    // stands.
    if (!a->hasPath() || glm::length(a->velocity()) == 0.0f) {
        if (nav)
            if (auto p = nav->nearestPoint(c.playerPosition(), 2.5f)) a->setDestination(*p);
    }
    if (c.playerDetected) {
        // The request above may have just left the path pending, in which case the kill and the
        // remaining distance wait for a later tick.
        if (!a->pathPending()) {
            a->isStopped = false;
            if (heightGap(c) < 1.5f) {
                const float reach = flatDistance(c.eyesPosition(), c.playerHead());
                // The kill needs the boss's eyes within attackRange of the player's head, measured
                // flat, on about the same level, and detenido unset. Without stats there is no
                // range and so no kill.
                if (c.enemyStats && reach <= c.enemyStats->attackRange && !c.detenido) beginKill(c);
                // The path is nearly used up but the player is still more than 2 away, so the
                // destination is out of date and is set to where he is now.
                if (reach > 2.0f && a->remainingDistance() < 1.2f) {
                    c.log().info("ChaseAction:: esto es cuando me atranco");
                    a->setDestination(c.playerPosition());
                }
            }
        }
        // The boss was within 1.5 of its destination and now has no path at all. The player's own
        // body is moved to the nearest navigable point, and the agent is sent to that same point
        // so the two can meet.
        if (a->pathPending() && !a->hasPath() && distancia < 1.5f) {
            c.log().info("ChaseAction:: Te rectifico Chase");
            if (nav)
                if (auto p = nav->nearestPoint(c.playerPosition(), 100.0f)) {
                    if (eng::GameObject* body = c.playerBody()) body->transform().setPosition(*p);
                    a->setDestination(*p);
                }
        }
        return;
    }
    // The player is out of sight and the boss has come to the end of a complete path, so it goes
    // back to its patrol.
    if (a->pathStatus() == eng::NavPathStatus::Complete && distancia < 0.9f) {
        a->setDestination(c.waypoint(1));
        c.TransitionToState(c.stPatrol);
    }
}

void ChaseInfAction::Act(StateController& c) {
    eng::NavAgent* a = c.agent.get();
    if (a && !a->pathPending()) chase(c);
    runAnimation(c);
}

void ChaseInfAction::chase(StateController& c) {
    eng::NavAgent* a = c.agent.get();
    // Only a missing body ends this chase; the layer isn't tested, so hiding doesn't stop it.
    if (!c.playerBody()) return;
    // Measured before the new request, which changes the destination this distance refers to.
    if (!a->pathPending()) distancia = toDestination(c);
    a->setDestination(c.playerPosition());
    if (c.playerDetected && !a->pathPending()) {
        a->isStopped = false;
        if (heightGap(c) < 1.5f && c.enemyStats &&
            flatDistance(c.eyesPosition(), c.playerHead()) <= c.enemyStats->attackRange && !c.detenido) {
            c.log().info("ChaseInfAction:: Jumpscare por distancia");
            beginKill(c);
        }
    }
    if (c.playerDetected && a->pathPending() && !a->hasPath() && distancia < 1.5f) {
        c.log().info("ChaseInfAction:: Te rectifico Chase");
        // Unlike ChaseAction, this asks for a path again without moving the player.
        a->setDestination(c.playerPosition());
    }
}

void AttackAction::Act(StateController& c) {
    if (eng::NavAgent* a = c.agent.get()) {
        a->isStopped = true;
        // The zero speed outlasts this state: clearing isStopped alone won't move the boss, it
        // also needs walking or running to set its speed again.
        a->speed = 0;
    }
}

// ---- doors -----------------------------------------------------------------------------------

void DoorAction::Act(StateController& c) {
    if (c.isOpening) return;
    eng::PhysicsWorld* physics = c.world().system<eng::PhysicsWorld>();
    if (!physics) return;
    const eng::GameObject* hips = c.hips.get();
    const eng::Transform& from = hips ? hips->transform() : c.transform();
    // Here the mask lists the layers the ray can hit, while the sight decisions invert theirs. The
    // ray gives one hit, so an object in front of a door hides it.
    const auto hit = physics->raycast(eng::Ray{from.position(), from.forward()}, 2.0f, myLayerMask.bits);
    if (!hit || !hit->collider) return;
    eng::GameObject& o = hit->collider->gameObject();
    // A tagged object without its door component is skipped, not trusted.
    if (o.compareTag("Puerta") && hit->distance < 0.8f) {
        // The collider may sit on a child of the door, so the component is looked for up through
        // the parents. A door already open is left alone, which makes it harmless to run this each
        // tick.
        AbreDoor* door = o.getComponentInParent<AbreDoor>();
        if (door && !door->abierto) {
            eng::trace(c.world().services(), "bosses",
                       c.gameObject().name() + " opens " + door->gameObject().name());
            door->AbreCajon();
        }
    } else if (o.compareTag("DoorOtra") && hit->distance < 1.8f) {
        // This kind opens from farther off: at a distance of 1.2 a "DoorOtra" opens, while a
        // "Puerta" has to be nearer than 0.8.
        TomaCajon* door = o.getComponentInParent<TomaCajon>();
        if (door && !door->abierto) {
            eng::trace(c.world().services(), "bosses",
                       c.gameObject().name() + " opens " + door->gameObject().name());
            door->AbreCajon();
        }
    }
}

// ---- investigation ---------------------------------------------------------------------------

void InvesAction::Act(StateController& c) {
    eng::NavAgent* a = c.agent.get();
    if (!a || a->pathPending()) return;
    // A partial path stops short of the point, so its remaining distance doesn't tell whether the
    // boss is there. The point is asked for again and the arrival test waits.
    if (a->pathStatus() == eng::NavPathStatus::Partial) {
        a->setDestination(c.pointInvest);
        a->isStopped = false;
        return;
    }
    a->isStopped = false;
    // Anything below 0.82 counts as arrived; farther out the boss just keeps walking.
    if (a->remainingDistance() >= 0.82f) return;
    GestorIA* ia = GestorIA::Instance;
    eng::GameObject* doll = ia ? ia->lureDoll.get() : nullptr;
    // Only a lure set down near this spot is kicked, not one anywhere in the level.
    const bool lureHere = doll && flatDistance(doll->transform().position(), c.transform().position()) < 3.0f;
    if (hunters::runFlag(c.world(), hunters::RunFlag::lureInPose) && lureHere) {
        doll->setLayer(0);
        if (ia) ia->CancelaPulsos();
        c.TransitionToState(c.stCinema);
        if (AnimController* an = c.animCtrl.get()) an->PlayAturdido();
        c.log().info("InvesAction:: Destruimos el lure");
        return;
    }
    // Arrived and no lure to kick: the boss takes its pose and returns to patrol.
    c.log().info("InvesAction:: No veo al player y me voy 2");
    if (AnimController* an = c.animCtrl.get()) an->PoseCtrl();
    c.TransitionToState(c.stPatrol);
}

// ---- sight -----------------------------------------------------------------------------------

bool LookDecision::Decide(StateController& c) {
    // The tests that need no ray come first. They answer false without touching playerDetected, so
    // a boss that had seen the player still counts him as detected.
    if (!c.puedeVer || !c.playerBody()) return false;
    if (heightGap(c) > 3.0f) return false;
    if (const KeliPlayer* k = KeliPlayer::Instance; k && k->muriendo) return false;
    distancia = toPlayer(c);
    if (distancia > 25.0f) return false;
    const Vec3 head = c.playerHead();
    const eng::LayerMask mask = ~myLayerMask.bits;
    // Within 3 the view angle doesn't matter, so a player right behind the boss is noticed and the
    // boss turns to him. This holds only until he is detected; after that he has to be inside the
    // cone.
    if (auto close = sight(c, head, 3.0f, mask); close && close->collider && !c.playerDetected &&
                                                 close->collider->gameObject().layer() == layerPlayer) {
        c.transform().lookAt(close->collider->transform().position());
        PasaPosicion(c, close->point);
        return true;
    }
    // lookAngle is the whole cone: a value of 90 allows 45 degrees to either side. Without stats
    // the cone is 120 degrees wide and reaches 12.
    const float half = c.enemyStats ? c.enemyStats->lookAngle * 0.5f : 60.0f;
    if (angleDegrees(c.transform().forward(), head - c.eyesPosition()) <= half) {
        const float range = c.enemyStats ? c.enemyStats->lookRange : 12.0f;
        if (auto hit = sight(c, head, range, mask); hit && hit->collider) {
            if (hit->collider->gameObject().layer() == layerPlayer) {
                PasaPosicion(c, hit->point);
                return true;
            }
            // Something else stood in the way, so the player is lost. A ray that hits nothing, or
            // a head outside the cone, leaves playerDetected as it was.
            c.playerDetected = false;
        }
    }
    return false;
}

void LookDecision::PasaPosicion(StateController& c, const Vec3& point) {
    // Has to run before playerDetected is set below, so that the trace marks the moment of
    // sighting and not each look that follows.
    if (!c.playerDetected)
        eng::trace(c.world().services(), "bosses", c.gameObject().name() + " sees the player");
    c.CalculatePath(c.playerPosition());
    c.chaseTarget = point;
    c.playerDetected = true;
    if (GestorIA* ia = GestorIA::Instance) ia->mePuedoEsconde = false;
    hunters::chaseMusic(c.world(), true);
}

bool LookChase::Decide(StateController& c) {
    eng::NavAgent* a = c.agent.get();
    if (!a || !c.playerBody()) return false;
    const Vec3 head = c.playerHead();
    isInFov = false;
    // A half circle ahead of the eyes, whatever lookAngle the stats give.
    if (angleDegrees(c.eyesForward(), head - c.eyesPosition()) <= 90.0f) {
        const float range = c.enemyStats ? c.enemyStats->lookRange : 12.0f;
        const auto hit = sight(c, head, range, ~myLayerMask.bits);
        // Tested by tag where LookDecision tests the layer, so a player whose layer has changed
        // still counts if the ray reaches him.
        if (hit && hit->collider && hit->collider->gameObject().compareTag("Player")) {
            a->setDestination(hit->collider->transform().position());
            canSee = true;
        } else {
            canSee = false;
        }
        isInFov = canSee;
    }
    const float near = flatDistance(a->transform().position(), a->destination());
    if (isInFov) {
        playerSee = true;
        if (near <= 0.8f) playerSee = canSee;
    }
    // Farther than 0.8 from the destination the last answer stands, so a boss that lost sight goes
    // on to where it last saw the player. Once there the answer is false and the agent is sent to
    // his present position.
    if (near > 0.8f) return playerSee;
    a->setDestination(c.playerPosition());
    playerSee = false;
    return false;
}

bool ScanDecision::Decide(StateController& c) {
    if (eng::NavAgent* a = c.agent.get()) a->isStopped = true;
    const float rate = c.enemyStats ? c.enemyStats->lookRange : 0.0f;
    // lookRange serves as the turning rate here, scaled by the frame time so the speed doesn't
    // depend on the frame rate. With 12 and a frame of 0.02 the step is 0.24.
    c.transform().setRotation(eng::angleAxis(rate * c.frameTime(), eng::axis::up) * c.transform().rotation());
    return c.CheckIfCountDownElapsed(c.enemyStats ? c.enemyStats->searchDuration : 0.0f);
}

// ---- the factory -----------------------------------------------------------------------------

namespace {

template <class V>
void readField(const eng::Json& j, const char* key, V& v, eng::ReadContext& ctx) {
    // A missing key keeps the default from the class; a problem is reported under the entry's path
    // with the key added.
    if (j.contains(key)) eng::FieldCodec<V>::read(j[key], v, ctx.at(std::string(".") + key));
}

}  // namespace

// The type must match exactly. An unknown one gives null, which BossMachine::load reports, so a
// new action class needs its line here before a file can name it.
std::unique_ptr<Action> makeAction(const std::string& type, const eng::Json& j, eng::ReadContext& ctx) {
    if (type == "PatrolAction") return std::make_unique<PatrolAction>();
    if (type == "PoseAction") {
        auto a = std::make_unique<PoseAction>();
        readField(j, "duration", a->duration, ctx);
        readField(j, "normalizedTime", a->normalizedTime, ctx);
        return a;
    }
    if (type == "ChaseAction") return std::make_unique<ChaseAction>();
    if (type == "ChaseInfAction") return std::make_unique<ChaseInfAction>();
    if (type == "AttackAction") return std::make_unique<AttackAction>();
    if (type == "DoorAction") {
        auto a = std::make_unique<DoorAction>();
        readField(j, "myLayerMask", a->myLayerMask, ctx);
        return a;
    }
    if (type == "InvesAction") return std::make_unique<InvesAction>();
    return nullptr;
}

// Works as makeAction does, null for an unknown type included. Types without readField calls take
// nothing from the file, so extra keys in their entries go unnoticed.
std::unique_ptr<Decision> makeDecision(const std::string& type, const eng::Json& j, eng::ReadContext& ctx) {
    if (type == "LookDecision") {
        auto d = std::make_unique<LookDecision>();
        readField(j, "myLayerMask", d->myLayerMask, ctx);
        readField(j, "layerPlayer", d->layerPlayer, ctx);
        return d;
    }
    if (type == "LookChase") {
        auto d = std::make_unique<LookChase>();
        readField(j, "myLayerMask", d->myLayerMask, ctx);
        return d;
    }
    if (type == "ActionPatrolDone") return std::make_unique<ActionPatrolDone>();
    if (type == "ActiveStateDecision") return std::make_unique<ActiveStateDecision>();
    if (type == "ScanDecision") return std::make_unique<ScanDecision>();
    if (type == "WaitDecision") return std::make_unique<WaitDecision>();
    return nullptr;
}

}  // namespace corvalt
