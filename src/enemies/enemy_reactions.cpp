// EnemyAI: the reactions to the world (doors, investigation points, the
// lure doll, dynamite, cans, weapon hits, the electrocution trap, floor
// changes). Each takes the hunter out of its steps with isOpening,
// isCinematica or resbalando and hands it back through ResetPatrol or
// EmpiezaMoverte, or leaves it inert for good (electrocuted, a final boss
// blown apart).

#include <algorithm>
#include <cmath>

#include "enemies/enemy_ai.h"
#include "enemies/enemy_links.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "interaction/activation.h"

namespace corvalt {

using eng::Vec3;

namespace {

// The activator may sit on a child of the tagged object, so the search covers the children too.
KelInteraccionActivar* activatorOf(eng::GameObject* door) {
    return door ? door->getComponentInChildren<KelInteraccionActivar>() : nullptr;
}

// A door the hunter may open: closed and not locked.
bool openable(const KelInteraccionActivar* act) {
    return act && !act->estaAbierto && !act->requiereObjetoInventario;
}

}  // namespace

void EnemyAI::reaction(const std::string& what) {
    eng::trace(world().services(), "hunters", gameObject().name() + " " + what);
}

// Looks the activator up afresh from miActivador, so AbrirPuerta can ask again after each wait
// instead of keeping a pointer across it.
KelInteraccionActivar* EnemyAI::myActivator() const { return activatorOf(miActivador.get()); }

// ---- doors ------------------------------------------------------------------------------

void EnemyAI::CheckPuerta() {
    if (isCinematica || resbalando || isOpening || hasFiredOne) return;
    if (estado == enReset || estado == enAtacar || estado == enAbriendo || estado == enEscondite) return;
    eng::PhysicsWorld* physics = world().system<eng::PhysicsWorld>();
    if (!physics) return;
    const Vec3 eyes = eyePosition();
    // Stays zero without an agent. The loop below skips near-zero directions, as normalizing one
    // gives no usable ray.
    Vec3 toSteer{0, 0, 0};
    if (const eng::NavAgent* a = agent.get()) {
        toSteer = a->steeringTarget() - eyes;
        toSteer.y = 0;
    }
    const Vec3 fwd = transform().forward();
    const Vec3 right = transform().right();
    // Three rays: towards the next steering point, then 45 degrees to either side of forward. With
    // forward (0,0,1) and right (1,0,0) the side rays run along (1,0,1) and (-1,0,1).
    for (Vec3 dir : {toSteer, fwd + right, fwd - right}) {
        if (glm::dot(dir, dir) < 1e-8f) continue;
        const auto hit = physics->raycast(eng::Ray{eyes, glm::normalize(dir)}, vistaDistanciaDoor, layer_mask.bits);
        if (!hit || !hit->collider) continue;
        eng::GameObject& door = hit->collider->gameObject();
        for (const char* tag : {"Puerta", "DoorOtra"})
            if (door.compareTag(tag) && !isOpening && hit->distance < distanciaOpen) TomaPuerta(&door);
    }
}

void EnemyAI::TomaPuerta(eng::GameObject* puerta) {
    say(std::string("estamos en ") + stateName(estado));
    // CheckPuerta can hit the same door with more than one ray in a single call. The first hit on
    // an openable door sets enAbriendo, and the later ones stop here.
    if (estado == enAbriendo || !puerta) return;
    // Saved before IntetandoAbrir overwrites estado, because AbrirPuerta puts this state back once
    // the door is dealt with.
    prevState = estado;
    KelInteraccionActivar* act = activatorOf(puerta);
    if (!act) return;
    miActivador = eng::Ref<eng::GameObject>(&act->gameObject());
    if (openable(act)) IntetandoAbrir();
}

void EnemyAI::IntetandoAbrir() {
    estado = enAbriendo;
    if (eng::NavAgent* a = agent.get()) {
        // Clearing the velocity as well as stopping the agent keeps it from sliding on into the
        // door.
        a->setVelocity({0, 0, 0});
        a->isStopped = true;
    }
    reaction("opens a door");
    startSequence("AbrirPuerta", AbrirPuerta());
}

// Plays the opening animation at 0.2 s, activates the door at 0.6 s, walks on at 1.3 s and clears
// isOpening at 2.5 s. A door without an activator, or one that needs an inventory object, sends
// the hunter back to patrol.
eng::Sequence EnemyAI::AbrirPuerta() {
    KelInteraccionActivar* act = myActivator();
    if (!act || isOpening || act->requiereObjetoInventario) {
        ResetPatrol();
        co_return;
    }
    co_await eng::wait(0.2);
    // The door may have been opened, locked or removed during the wait, so it is looked up and
    // tested again after each one.
    act = myActivator();
    if (openable(act)) PlayOpenAnim();
    co_await eng::wait(0.4);
    act = myActivator();
    if (openable(act)) {
        act->activate();
        // Holds off SegunEstado and CheckPuerta until the end of this sequence.
        isOpening = true;
        co_await eng::wait(0.7);
    }
    act = myActivator();
    if (!act || (!act->estaAbierto && act->requiereObjetoInventario)) {
        isOpening = false;
        ResetPatrol();
        co_return;
    }
    PlayWalkAnim();
    // Resumes what TomaPuerta interrupted, so a chase goes on as a chase.
    estado = prevState;
    if (eng::NavAgent* a = agent.get()) {
        a->speed = walkSpeed;
        a->isStopped = false;
    }
    esperando = false;
    // Gives the hunter time to walk clear of the doorway before CheckPuerta casts its rays again.
    co_await eng::wait(1.2);
    isOpening = false;
}

// For five seconds doorOpen makes doorContact ignore doors. onTriggerStay calls doorContact
// repeatedly, so without the pause the hunter could work the same door over and over.
eng::Sequence EnemyAI::RepiteDoor() {
    doorOpen = true;
    co_await eng::wait(5.0);
    doorOpen = false;
}

void EnemyAI::doorContact(eng::Collider& other) {
    // A hunter in a kill scene, knocked out or stunned does not walk off
    // through a door it happens to stand in.
    if (isCinematica || resbalando || hasFiredOne) return;
    if (other.gameObject().compareTag("DoorOtra") && !doorOpen) {
        say("aqui andamos0");
        KelInteraccionActivar* act = activatorOf(&other.gameObject());
        // Only a closed, unlocked door: a locked one stays shut, and an open
        // one is not closed again by a hunter lingering in its trigger.
        if (openable(act)) {
            startSequence("RepiteDoor", RepiteDoor());
            reaction("opens a door on contact");
            act->activate();
        }
    }
}

// ---- investigation and the lure ------------------------------------------------------

void EnemyAI::PuntoInvestigo(eng::GameObject* lugar) {
    // A chase or an attack takes precedence over a place to look at.
    if (isCinematica || estado == enPersecucion || estado == enAtacar) return;
    if (!lugar) {
        log().warning("EnemyAI:: " + gameObject().name() + ": PuntoInvestigo without a place");
        return;
    }
    PlayIdleAnim();
    isSeeking = false;
    const Vec3 p = lugar->transform().position();
    if (eng::NavAgent* a = agent.get()) {
        // The hunter stands still until SegunEstado finds a complete path and starts the walk. The
        // stopping distance of 0.75 brings it closer than the 1.0 used on patrol.
        a->speed = 0;
        a->isStopped = true;
        a->stoppingDistance = 0.75f;
        a->setDestination(p);
    }
    // Taken from the place itself, so DestinoCompleto measures against the real spot and not
    // against a point the agent may have adjusted.
    targetPosition = p;
    say("Investigar Paso 2");
    estado = enInvestigar;
    reaction("investigates");
}

void EnemyAI::VistaDoll(eng::GameObject* lugar) {
    if (isCinematica || deadForGood() || playerDetected) return;
    if (!lugar) {
        log().warning("EnemyAI:: " + gameObject().name() + ": VistaDoll without a place");
        return;
    }
    const Vec3 p = lugar->transform().position();
    say("Investigar Paso1 (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) +
        ") en " + stateName(estado));
    reaction("sees the lure");
    PuntoInvestigo(lugar);
}

// Decides what touching the lure leads to. With arcoListo, the zone and lureInPose all true the
// trap fires. With the lure placed and arcoListo false, the long kick sequence starts. In other
// cases the hunter only halts in enReset.
void EnemyAI::CheckLure() {
    const bool arco = hunters::runFlag(world(), hunters::RunFlag::arcoListo);
    const bool puesto = hunters::runFlag(world(), hunters::RunFlag::lureInPose);
    auto word = [](bool b) { return std::string(b ? "true" : "false"); };
    say("arco " + word(arco) + "en zona " + word(estoyEnZona) + "colocado " + word(puesto));
    estado = enReset;
    if (arco && estoyEnZona && puesto) {
        fireTrap("ahora la liamos");
    } else if (puesto && !arco) {
        if (eng::GameObject* doll = lureDoll.get()) {
            // The doll is taken out of collision and physics so that it stays put through the long
            // wait in Patada, which later measures the distance to it.
            if (auto* box = doll->getComponent<eng::BoxCollider>()) box->setEnabled(false);
            if (auto* rb = doll->getComponent<eng::Rigidbody>()) {
                rb->setUseGravity(false);
                rb->setKinematic(true);
            }
            Vec3 look = doll->transform().position() - transform().position();
            // Levelled so the hunter faces the doll without leaning down to it. The length check
            // skips the turn when it stands right on top.
            look.y = 0;
            if (glm::dot(look, look) > 1e-6f) transform().setRotation(eng::lookRotation(look));
        }
        PlayAturdido();
        say("Tocamos Lure");
        if (eng::NavAgent* a = agent.get()) {
            a->speed = 0;
            a->isStopped = true;
        }
        reaction("reaches the lure");
        startSequence("Patada", Patada());
        // Together with resbalando this keeps the state step and the door checks off until Patada
        // ends in ResetPatrol, which clears both.
        isCinematica = true;
        estado = enReset;
        resbalando = true;
    }
}

void EnemyAI::tocamosLure() {
    if (!isCinematica) CheckLure();
}

// Tests the two run flags again and can fire the trap after CheckLure did not. The zone only goes
// into the log line.
void EnemyAI::CheckDeNuevo() {
    say(std::string("Comprobando si la liamos") + (estoyEnZona ? "true" : "false"));
    if (hunters::runFlag(world(), hunters::RunFlag::arcoListo) &&
        hunters::runFlag(world(), hunters::RunFlag::lureInPose))
        fireTrap("ahora la rematamos");
}

// The trap's single firing path, shared by CheckLure and CheckDeNuevo. PlayElectro stops any
// running Patada and marks the hunter electrocuted, then granFinal gets its message.
void EnemyAI::fireTrap(const std::string& line) {
    resbalando = true;
    say(line);
    PlayElectro();
    if (eng::GameObject* fin = granFinal.get()) world().registry().sendMessage(*fin, "SacaRayos");
    estado = enReset;
    isCinematica = true;
    if (eng::NavAgent* a = agent.get()) {
        a->speed = 0;
        a->isStopped = true;
    }
    // From here on SegunEstado, doorContact and KOLata turn away at their first checks.
    hasFiredOne = true;
}

// Waits 25 s by the lure, then kicks it if it is still in pose and within 1.2. Patrol resumes
// after 27.2 s with a completed kick, or 26 s without one.
eng::Sequence EnemyAI::Patada() {
    co_await eng::wait(25.0);
    eng::GameObject* doll = lureDoll.get();
    const eng::NavAgent* a = agent.get();
    const Vec3 here = a ? a->transform().position() : transform().position();
    if (doll && hunters::runFlag(world(), hunters::RunFlag::lureInPose) &&
        eng::horizontalDistance(here, doll->transform().position()) <= 1.2f) {
        PlayKick();
        co_await eng::wait(1.2);
        // The doll is looked up again because it may have gone while the kick played.
        doll = lureDoll.get();
        if (doll) {
            if (eng::GameObject* pieces = TrozosPieza.get()) {
                // Moved before being switched on, so the pieces appear where the doll stood and
                // get Reagrupar once active.
                pieces->transform().setPosition(doll->transform().position());
                pieces->setActive(true);
                world().registry().sendMessage(*pieces, "Reagrupar");
            }
            // The doll's repeating position reports stop with it.
            world().registry().sendMessage(*doll, "CancelAviso");
            doll->setActive(false);
            reaction("kicks the lure apart");
        }
    }
    co_await eng::wait(1.0);
    if (eng::NavAgent* ag = agent.get()) {
        ag->speed = 0;
        ag->isStopped = false;
    }
    // Also clears isCinematica and resbalando, which CheckLure raised before this sequence took
    // over.
    ResetPatrol();
}

// ---- knock-outs ------------------------------------------------------------------------

bool EnemyAI::dynamiteKnockOut() {
    // Detached so that the core no longer follows the body's transform or its active state.
    if (eng::GameObject* core = kernBoss.get(); core && core->parent()) core->setParent(nullptr);
    // A running animator would keep posing the limbs that ExplotaCuerpo is about to throw.
    // RevivePersonaje switches it back on.
    if (eng::Animator* an = animator.get()) an->setEnabled(false);
    // False tells the trigger handlers to skip the blast. onTriggerStay keeps calling while the
    // hunter lies in the dynamite trigger, and this stops each call from throwing the body again
    // and restarting the revival.
    if (resbalando) return false;
    // Only the final boss is dead for good after a blast: a hunter knocked
    // out here revives, and must not mark the final boss as dead.
    if (finalBoss) hunters::setRunFlag(world(), hunters::RunFlag::bossDead, true);
    // Has to follow the bossDead flag above: AnulaRuta reads it to decide whether to start
    // RevivePersonaje, and would otherwise revive the final boss.
    AnulaRuta();
    DetenteAgent();
    cancelInvokes();
    resbalando = true;
    say("DeadDinamita");
    reaction("knocked out by dynamite");
    if (finalBoss) {
        hunters::setRunFlag(world(), hunters::RunFlag::kernBosSmi, true);
        if (eng::GameObject* core = kernBoss.get()) core->setActive(true);
    }
    return true;
}

void EnemyAI::KODinamita() { dynamiteKnockOut(); }

// Frees every ragdoll limb and pushes it away from the given object, or from the hunter's own
// position when none is given.
void EnemyAI::ExplotaCuerpo(eng::GameObject* thisPosition, float radio, float power) {
    say("llega la llamada");
    const Vec3 centre = (thisPosition ? thisPosition : &gameObject())->transform().position();
    for (RagDollElement& j : ragdollJoints) {
        eng::Rigidbody* rb = j.rigidbody.get();
        if (!rb) continue;
        // A kinematic body ignores forces, so this must come before the explosion force.
        rb->setKinematic(false);
        const float d = glm::length(rb->transform().position() - centre);
        // The lift falls from 1 at the centre to 0 at the radius and goes negative beyond it. With
        // radio 2, a limb 0.5 away gets 0.75 and one 3 away gets -0.5. A radius of zero or less
        // gives no lift and avoids the division.
        const float up = radio > 0 ? 1.0f - d / radio : 0.0f;
        rb->addExplosionForce(power, centre, radio, up);
    }
}

void EnemyAI::KOLata() {
    if (hasFiredOne || deadForGood()) return;
    // Set before AnulaRuta, which starts RevivePersonaje, whose first wait lasts tiempoKO seconds.
    tiempoKO = 3;
    playCue(meGolpean);
    AnulaRuta();
    DetenteAgent();
    PlayRisas();
    chaseMusic(false);
    estado = enReset;
    say("KOlata");
    reaction("knocked out by a can");
}

// Shared by the can and the dynamite: drops the chase and the path, holds the steps off with
// resbalando, and starts the revival unless this is a final boss already flagged dead.
void EnemyAI::AnulaRuta() {
    chaseMusic(false);
    resbalando = true;
    estado = enReset;
    // An earlier revival is stopped so that a new knock-out counts its time from the start.
    stopSequence("RevivePersonaje");
    stopSequence("SonidoRandom");
    cancelInvokes();
    if (eng::NavAgent* a = agent.get()) {
        a->setVelocity({0, 0, 0});
        a->setDestination(transform().position());
        a->resetPath();
    }
    playerDetected = false;
    if (!(finalBoss && hunters::runFlag(world(), hunters::RunFlag::bossDead)))
        startSequence("RevivePersonaje", RevivePersonaje());
}

// Brings the hunter back in stages: tiempoKO seconds down, 2 s in a pose, then patrol and
// EmpiezaMoverte, and 0.2 s later the animator. After a can, with tiempoKO 3, that makes 5.2 s.
eng::Sequence EnemyAI::RevivePersonaje() {
    playerDetected = false;
    cancelInvokes();
    co_await eng::wait(static_cast<double>(tiempoKO));
    SetKinematic(true);
    isCinematica = false;
    resbalando = false;
    estado = enPose;
    co_await eng::wait(2.0);
    esperando = false;
    ResetPatrol();
    if (eng::NavAgent* a = agent.get()) a->isStopped = false;
    EmpiezaMoverte();
    co_await eng::wait(0.2);
    // The steps may have run during the last 0.2 s, so the flags and the pose are set again before
    // the animator returns. From enPose, SegunEstado goes on to the next patrol wait.
    resbalando = false;
    hasFiredOne = false;
    SetKinematic(true);
    isCinematica = false;
    estado = enPose;
    if (eng::Animator* an = animator.get()) an->setEnabled(true);
    reaction("revives");
}

// Stuns the hunter for 35 s. The capsule is off and resbalando is set for the whole time, and
// DeNuevoSigo undoes both.
void EnemyAI::MeHanDado() {
    // A dead or electrocuted enemy is not stunned back to life.
    if (deadForGood()) return;
    say("Herido!");
    estado = enReset;
    if (eng::CapsuleCollider* c = miCapsula.get()) c->setEnabled(false);
    resbalando = true;
    DetenteAgent();
    cancelInvokes();
    PlayAturdido();
    playCue(meGolpean);
    reaction("stunned by a hit");
    startSequence("DeNuevoSigo", DeNuevoSigo());
}

// Undoes what MeHanDado switched off. It ends in enPose rather than through ResetPatrol, so flags
// such as isSeeking are not cleared here.
eng::Sequence EnemyAI::DeNuevoSigo() {
    co_await eng::wait(35.0);
    SetKinematic(true);
    if (eng::Animator* an = animator.get()) an->setEnabled(true);
    if (eng::CapsuleCollider* c = miCapsula.get()) c->setEnabled(true);
    playerDetected = false;
    resbalando = false;
    estado = enPose;
    EmpiezaMoverte();
    if (eng::NavAgent* a = agent.get()) a->isStopped = false;
    hasFiredOne = false;
    reaction("recovers from the hit");
}

// ---- the electrocution trap -------------------------------------------------------------

void EnemyAI::PlayElectro() {
    // For soyPeste or soyTempo outside doMision, the death also sets the kernPeste run flag and
    // shows the core object.
    if ((soyPeste || soyTempo) && !hunters::runFlag(world(), hunters::RunFlag::doMision)) {
        hunters::setRunFlag(world(), hunters::RunFlag::kernPeste, true);
        if (eng::GameObject* core = kernPeste.get()) core->setActive(true);
    }
    // Patada would otherwise wake during the electrocution, kick the lure and call ResetPatrol.
    stopSequence("Patada");
    say("no me REVIVAS");
    // huntDead is the Hunter's own flag: Peste or Tempo dying here must not
    // leave the Hunter dead at its next start.
    if (soyHunter) hunters::setRunFlag(world(), hunters::RunFlag::huntDead, true);
    electrocuted_ = true;
    if (eng::NavAgent* a = agent.get()) {
        a->speed = 0;
        a->isStopped = true;
    }
    isCinematica = true;
    estado = enReset;
    if (eng::Animator* an = animator.get()) {
        // Restores normal playback, as a speed left from an earlier animation would also apply to
        // this one.
        an->speed = 1;
        an->play("Electrocutado");
    }
    setOnlyTrigger(elecTrigger);
    reaction("electrocuted");
}

// Reaches the electrocuted end directly, without fireTrap and so without the message to granFinal.
// Enemies with neither flag are unaffected.
void EnemyAI::DeadPeste() {
    if (soyPeste || soyTempo) PlayElectro();
}

eng::Sequence EnemyAI::VamosExplosion() {
    co_await eng::wait(12.0);
    // Released before ResetPatrol so that the state step can act again once patrol resumes.
    resbalando = false;
    estado = enPose;
    ResetPatrol();
    reaction("recovers from the explosion");
    co_await eng::wait(5.0);
}

// ---- floor changes -------------------------------------------------------------------

void EnemyAI::changeFloor(bool up) {
    // A mark touched again on the way (the flight starts inside it) must not
    // start the flight over from wherever the hunter is.
    if (isSequenceRunning("Abrete")) return;
    eng::GameObject* dest = (up ? destPiso1 : destPiso0).get();
    if (!dest) {
        log().warning("EnemyAI:: " + gameObject().name() + ": " + (up ? "destPiso1" : "destPiso0") +
                      " is not set; the floor change is skipped");
        return;
    }
    // Changed only once a destination is known, so a skipped floor change leaves pisoUno as it
    // was.
    pisoUno = up;
    if (eng::NavAgent* a = agent.get()) {
        a->speed = 0;
        a->isStopped = true;
    }
    reaction(up ? "flies up a floor" : "drops down a floor");
    startSequence("Abrete", Abrete(dest->transform().position()));
    if (eng::Animator* an = animator.get()) an->play(up ? "volando" : "cayendo");
}

eng::Sequence EnemyAI::Abrete(Vec3 newDestino) {
    // A straight move from where the change started; the agent is held off
    // the transform meanwhile and placed on the other floor at the end.
    const Vec3 from = transform().position();
    eng::NavAgent* a = agent.get();
    // Remembers whether the agent was driving the transform, so the setting can be put back on
    // landing.
    const bool followed = a && a->updatePosition;
    if (a) a->updatePosition = false;
    constexpr float kSeconds = 2.6f;
    float elapsed = 0;
    while (elapsed < kSeconds) {
        const float t = std::clamp(elapsed / kSeconds, 0.0f, 1.0f);
        // Worked out from the starting point each time rather than added up, so frame rate does
        // not change the route. At 1.3 s, t is 0.5 and the hunter is halfway.
        transform().setPosition(from + (newDestino - from) * t);
        co_await eng::nextFrame();
        elapsed += world().time().deltaTime;
    }
    // The loop's last step falls short of t = 1, so the exact end point is set here.
    transform().setPosition(newDestino);
    if (eng::NavAgent* ag = agent.get()) {
        // The agent still stands on the old floor. It is moved before updatePosition returns, or
        // it would pull the transform back there.
        ag->warp(newDestino);
        ag->updatePosition = followed || ag->updatePosition;
        ag->isStopped = true;
    }
}

// ---- contacts ------------------------------------------------------------------------

void EnemyAI::onTriggerEnter(eng::Collider& other) {
    if (other.gameObject().compareTag("DoorOtra")) {
        doorContact(other);
    } else if (other.gameObject().compareTag("Puerta")) {
        // A hunter already opening a door, or held by a scene or a knock-out, does not take on
        // another one.
        if (isOpening || isCinematica || resbalando || hasFiredOne) return;
        KelInteraccionActivar* act = activatorOf(&other.gameObject());
        if (!act) return;
        miActivador = eng::Ref<eng::GameObject>(&act->gameObject());
        // Locked doors are not filtered here: AbrirPuerta checks for them first and sends the
        // hunter back to patrol.
        IntetandoAbrir();
    } else if (other.gameObject().compareTag("LureDoll")) {
        if (!isCinematica) CheckLure();
    } else if (other.gameObject().compareTag("SubeMe")) {
        changeFloor(true);
    } else if (other.gameObject().compareTag("BajaMe")) {
        changeFloor(false);
    } else if (other.gameObject().compareTag("Dinamita")) {
        // The body is thrown, with radius 2 and power 10, only when the knock-out really took
        // effect.
        if (!hasFiredOne && dynamiteKnockOut()) ExplotaCuerpo(&other.gameObject(), 2.0f, 10.0f);
    } else if (other.gameObject().compareTag("KillBoss")) {
        // CheckLure needs this flag to fire the trap, and only a soyHunter enemy ever sets it.
        if (soyHunter) estoyEnZona = true;
    }
}

void EnemyAI::onTriggerStay(eng::Collider& other) {
    if (other.gameObject().compareTag("DoorOtra")) {
        doorContact(other);
    } else if (other.gameObject().compareTag("Dinamita")) {
        // Repeats while the contact lasts. Once the first call has set resbalando,
        // dynamiteKnockOut returns false and no further blast is added.
        if (dynamiteKnockOut()) ExplotaCuerpo(&other.gameObject(), 2.0f, 10.0f);
    } else if (other.gameObject().compareTag("KillBoss")) {
        if (soyHunter) estoyEnZona = true;
    }
}

void EnemyAI::onTriggerExit(eng::Collider& other) {
    // Leaving the zone takes away one of the three conditions CheckLure needs for the trap.
    if (other.gameObject().compareTag("KillBoss")) estoyEnZona = false;
}

}  // namespace corvalt
