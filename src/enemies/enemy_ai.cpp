// EnemyAI: creation, start, activation, the difficulty table, animation,
// sounds and the small scene events.

#include "enemies/enemy_ai.h"

#include <array>
#include <cmath>

#include "enemies/enemy_links.h"
#include "enemies/gestor_ia.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"

namespace corvalt {

using eng::Vec3;

// The array must stay in the order of the state numbers, since the number is the index: 2 gives
// "enPatrol", while -1 or 9 falls outside and gives "?".
const char* EnemyAI::stateName(int state) {
    static constexpr std::array<const char*, 9> names = {"enPose",    "enPersecucion", "enPatrol",
                                                         "enAtacar",  "enAbriendo",    "enReset",
                                                         "enKO",      "enInvestigar",  "enEscondite"};
    return state >= 0 && state < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(state)] : "?";
}

void EnemyAI::describe(eng::TypeBuilder<EnemyAI>& t) {
    // The trigger names at the end are fields so that an enemy can match its own animator.
    // setOnlyTrigger walks the same nine, so a new trigger belongs in both places.
    t.field("estado", &EnemyAI::estado)
        .field("prevState", &EnemyAI::prevState)
        .field("superSpeed", &EnemyAI::superSpeed)
        .field("retreatDistance", &EnemyAI::retreatDistance)
        .field("distanceToAttackFrom", &EnemyAI::distanceToAttackFrom)
        .field("distanciaOpen", &EnemyAI::distanciaOpen)
        .field("vistaDistanciaDoor", &EnemyAI::vistaDistanciaDoor)
        .field("tiempoEntreGritos", &EnemyAI::tiempoEntreGritos)
        .field("myLayerMask", &EnemyAI::myLayerMask)
        .field("sitioPatrol", &EnemyAI::sitioPatrol)
        .field("ragdollJoints", &EnemyAI::ragdollJoints)
        .field("misOjos", &EnemyAI::misOjos)
        .field("camaraEnfoca", &EnemyAI::camaraEnfoca)
        .field("posGameOver", &EnemyAI::posGameOver)
        .field("deadPos", &EnemyAI::deadPos)
        .field("destPiso0", &EnemyAI::destPiso0)
        .field("destPiso1", &EnemyAI::destPiso1)
        .field("lureDoll", &EnemyAI::lureDoll)
        .field("TrozosPieza", &EnemyAI::TrozosPieza)
        .field("kernPeste", &EnemyAI::kernPeste)
        .field("kernBoss", &EnemyAI::kernBoss)
        .field("MiNube", &EnemyAI::MiNube)
        .field("Ojo1", &EnemyAI::Ojo1)
        .field("Ojo2", &EnemyAI::Ojo2)
        .field("granFinal", &EnemyAI::granFinal)
        .field("soyHunter", &EnemyAI::soyHunter)
        .field("soyTempo", &EnemyAI::soyTempo)
        .field("soyPeste", &EnemyAI::soyPeste)
        .field("finalBoss", &EnemyAI::finalBoss)
        .field("playerIsDead", &EnemyAI::playerIsDead)
        .field("patrolReset", &EnemyAI::patrolReset)
        .field("teGolpeo", &EnemyAI::teGolpeo)
        .field("teVeo", &EnemyAI::teVeo)
        .field("meGolpean", &EnemyAI::meGolpean)
        .field("soundEyes", &EnemyAI::soundEyes)
        .field("randomSound", &EnemyAI::randomSound)
        .field("pagua", &EnemyAI::pagua)
        .field("ppiedra", &EnemyAI::ppiedra)
        .field("pmadera", &EnemyAI::pmadera)
        .field("pgrava", &EnemyAI::pgrava)
        .field("pcesped", &EnemyAI::pcesped)
        .field("andarTrigger", &EnemyAI::andarTrigger)
        .field("correTrigger", &EnemyAI::correTrigger)
        .field("atacaTrigger", &EnemyAI::atacaTrigger)
        .field("soyKOTrigger", &EnemyAI::soyKOTrigger)
        .field("poseTrigger", &EnemyAI::poseTrigger)
        .field("abreTrigger", &EnemyAI::abreTrigger)
        .field("risasTrigger", &EnemyAI::risasTrigger)
        .field("kickTrigger", &EnemyAI::kickTrigger)
        .field("elecTrigger", &EnemyAI::elecTrigger);
    t.op("AjustesNivel", &EnemyAI::AjustesNivel)
        .op("EmpiezaMoverte", &EnemyAI::EmpiezaMoverte)
        .op("ResetPatrol", &EnemyAI::ResetPatrol)
        .op("GotoNextPoint", &EnemyAI::GotoNextPoint)
        .op("goToNextPointDirect", &EnemyAI::goToNextPointDirect)
        .op("Patrulla", &EnemyAI::Patrulla)
        .op("PlayerVisible", &EnemyAI::PlayerVisible)
        .op("SoloDetiene", &EnemyAI::SoloDetiene)
        .op("SoloSigue", &EnemyAI::SoloSigue)
        .op("MeVoyPosicion", &EnemyAI::MeVoyPosicion)
        .op("SePiraBoss", &EnemyAI::SePiraBoss)
        .op("GoToRandomPoint", &EnemyAI::GoToRandomPoint)
        .op("DetenteAgent", &EnemyAI::DetenteAgent)
        .op("SetKinematic", &EnemyAI::SetKinematic)
        .op("RagdollSI", &EnemyAI::RagdollSI)
        .op("CorrerVisible", &EnemyAI::CorrerVisible)
        .op("CorrerNoVisible", &EnemyAI::CorrerNoVisible)
        .op("SacaSonidoRandom", &EnemyAI::SacaSonidoRandom)
        .op("Pasos", &EnemyAI::Pasos)
        .op("PlayIdleAnim", &EnemyAI::PlayIdleAnim)
        .op("PlayWalkAnim", &EnemyAI::PlayWalkAnim)
        .op("PlayRunAnim", &EnemyAI::PlayRunAnim)
        .op("PlayShootAnim", &EnemyAI::PlayShootAnim)
        .op("PlayOpenAnim", &EnemyAI::PlayOpenAnim)
        .op("PlayRisas", &EnemyAI::PlayRisas)
        .op("PlayKick", &EnemyAI::PlayKick)
        .op("PlayAturdido", &EnemyAI::PlayAturdido)
        .op("PlayInvestigar", &EnemyAI::PlayInvestigar)
        .op("SoloEstrg", &EnemyAI::SoloEstrg)
        .op("updatePosition", &EnemyAI::updatePosition)
        .op("ComunFinKill", &EnemyAI::ComunFinKill)
        .op("EndDeadBoss", &EnemyAI::EndDeadBoss)
        .op("ActicaOjos", &EnemyAI::ActicaOjos)
        .op("LllamTemblor", &EnemyAI::LllamTemblor)
        .op("MoveBack", &EnemyAI::MoveBack)
        .op("NuevoGameOver", &EnemyAI::NuevoGameOver)
        .op("AnimoFinal", &EnemyAI::AnimoFinal)
        .op("VistaDoll", &EnemyAI::VistaDoll)
        .op("PuntoInvestigo", &EnemyAI::PuntoInvestigo)
        .op("CheckDeNuevo", &EnemyAI::CheckDeNuevo)
        .op("tocamosLure", &EnemyAI::tocamosLure)
        .op("KOLata", &EnemyAI::KOLata)
        .op("MeHanDado", &EnemyAI::MeHanDado)
        .op("DeadPeste", &EnemyAI::DeadPeste)
        .op("PlayElectro", &EnemyAI::PlayElectro)
        .op("KODinamita", &EnemyAI::KODinamita)
        .op("VamosExplosion", &EnemyAI::VamosExplosion);
}

// ---- creation and start -----------------------------------------------------------

void EnemyAI::awake() {
    // Any of these three may be missing on the object; the rest of the class tests them at each
    // use instead of failing here.
    agent = eng::Ref<eng::NavAgent>(getComponent<eng::NavAgent>());
    animator = eng::Ref<eng::Animator>(getComponent<eng::Animator>());
    miCapsula = eng::Ref<eng::CapsuleCollider>(getComponent<eng::CapsuleCollider>());
    layer_mask.bits = eng::layerMask(world().layers(), {"Player", "Puertas", "guarida", "Default", "Boss", "Pared"});
    // Has to be read before AjustesNivel, which picks its row by it.
    dificultad = hunters::savedDifficulty(world());
    AjustesNivel();
    // The late step turns the body; the agent only moves it.
    if (eng::NavAgent* a = agent.get()) a->updateRotation = false;
}

// Gathers the links to the player and the scene, then leaves the enemy idle and stopped in enReset
// until EmpiezaMoverte wakes it. The last part restores an enemy that was already killed earlier
// in the run to its dead state.
void EnemyAI::start() {
    player = eng::Ref<eng::GameObject>(hunters::playerObject(world()));
    if (eng::GameObject* p = player.get()) {
        misalud = hunters::healthOf(*p);
        controlador = hunters::controlOf(*p);
        // The feet point is found by its place among the player's children, so reordering them
        // breaks this. Without it, feetPosition falls back to the player's own position.
        piesPlayer = eng::Ref<eng::GameObject>(p->childAt(4));
        if (!piesPlayer) log().warning("EnemyAI:: " + gameObject().name() + ": the player has no feet point (child 4)");
    }
    if (eng::GameObject* cam = hunters::cameraObject()) gameCamera = eng::Ref<eng::GameObject>(cam);
    // A level that does not give the hunter its own lure shares the AI
    // manager's doll and pieces.
    if (const GestorIA* ia = GestorIA::Instance) {
        if (!lureDoll) lureDoll = ia->lureDoll;
        if (!TrozosPieza) TrozosPieza = ia->TrozosPieza;
    }
    // Remembered in local space, so it stays valid wherever the enemy walks.
    if (eng::GameObject* mount = camaraEnfoca.get()) mountLocalPosition = mount->transform().localPosition();

    // While kinematic, the ragdoll's bodies follow the animation and not the physics; RagdollSI
    // lets them go.
    SetKinematic(true);
    hunters::dynamiteOver(misalud);
    hasPlayedDetectSound = false;
    esperando = false;

    // A disabled agent is left untouched. The warp to the enemy's own position makes the agent
    // start from where the body stands, and the cleared path keeps it from heading for an old
    // goal.
    if (eng::NavAgent* a = agent.get(); a && a->enabled()) {
        a->warp(transform().position());
        a->resetPath();
        a->isStopped = true;
        a->speed = walkSpeed;
        // Without auto braking the agent does not slow down as it nears each patrol point.
        a->autoBraking = false;
    }
    PlayIdleAnim();
    // enReset makes stepsSkipped true.
    estado = enReset;
    say("Empezando");

    HuntDead = hunters::runFlag(world(), hunters::RunFlag::huntDead);
    // The flag outlives the level, so a hunter killed before is laid at deadPos when the level is
    // entered again, instead of starting alive.
    if (soyHunter && HuntDead) {
        say("volvermos a Terminus y Hunter esta muerto");
        if (eng::GameObject* spot = deadPos.get()) {
            // Agent and body are both moved; moving just the body would leave the agent's own
            // position behind.
            if (eng::NavAgent* a = agent.get()) a->warp(spot->transform().position());
            transform().setPosition(spot->transform().position());
        }
        if (eng::Animator* an = animator.get()) {
            // Played at triple speed, so the body is soon lying down.
            an->speed = 3;
            an->play("SoloDead");
        }
        estado = enReset;
        // With its capsule off, the lying body no longer blocks the way.
        if (eng::CapsuleCollider* c = miCapsula.get()) c->setEnabled(false);
    } else if (finalBoss && hunters::runFlag(world(), hunters::RunFlag::bossDead)) {
        KODinamita();
        ExplotaCuerpo(&gameObject(), 2.0f, 10.0f);
    }
}

// Sets the speeds, waits and ranges from `dificultad`. Rows 0 to 4 get faster, wait less at patrol
// points, stay knocked out for less and see farther. Difficulty 2, for example, gives walk 2.5,
// run 3.2, wait 3, KO 13, sight 10 and radar 14. Any other number takes the fixed values in the
// else branch, so a bad save cannot index past the table.
void EnemyAI::AjustesNivel() {
    struct Row {
        float walk, run, wait;
        int ko;
        float sight, radar;
    };
    static constexpr std::array<Row, 5> table = {{{2.4f, 3.0f, 4, 31, 0, 6},
                                                  {2.4f, 3.0f, 3, 23, 8, 12},
                                                  {2.5f, 3.2f, 3, 13, 10, 14},
                                                  {2.7f, 3.5f, 2, 11, 12, 16},
                                                  {2.8f, 3.8f, 1, 7, 14, 16}}};
    if (dificultad >= 0 && dificultad < static_cast<int>(table.size())) {
        const Row& r = table[static_cast<std::size_t>(dificultad)];
        walkSpeed = r.walk;
        runSpeed = r.run;
        maxPatrolWaitTime = r.wait;
        tiempoKO = r.ko;
        sightDistance = r.sight;
        switchOffRadarDistance = r.radar;
    } else {
        walkSpeed = 2.4f;
        runSpeed = 3.4f;
        maxPatrolWaitTime = 4;
        tiempoKO = 19;
        sightDistance = 10;
    }
    // Keeps the normal walking speed apart, because CorrerNoVisible overwrites walkSpeed and
    // CorrerVisible needs the value to go back to.
    currentSpeed = walkSpeed;
}

// Reads the run flags afresh on each call, since they can be set after start has run, and
// refreshes HuntDead on the way. The flags count only for the matching kind: huntDead for the
// hunter, bossDead for the final boss. electrocuted_ counts for any enemy.
bool EnemyAI::deadForGood() {
    HuntDead = hunters::runFlag(world(), hunters::RunFlag::huntDead);
    return electrocuted_ || (soyHunter && HuntDead) || (finalBoss && hunters::runFlag(world(), hunters::RunFlag::bossDead));
}

void EnemyAI::EmpiezaMoverte() {
    // A restart of the level's enemies must not raise a dead one.
    if (deadForGood()) return;
    isCinematica = false;
    esperando = false;
    PlayIdleAnim();
    // Leaving enReset and clearing isCinematica, together, is what lets stepsSkipped turn false
    // again.
    estado = enPose;
    if (eng::NavAgent* a = agent.get()) a->isStopped = false;
    // The agent is released first, then given its goal, and the repeating steps come last, once
    // state and goal are set.
    GotoNextPoint();
    startRepeatingCalls();
}

void EnemyAI::startRepeatingCalls() {
    // A second activation (the level restarting the hunter after a kill)
    // must not stack a second set of steps on the first.
    cancelInvokes();
    // The first number is the delay and the second the interval, in seconds. The state step first
    // runs after 1 second and then every 0.15; the door check waits 3 seconds; the random sound
    // comes at 12, 37, 62 and so on.
    invokeRepeating(&EnemyAI::SegunEstado, 1.0, 0.15);
    invokeRepeating(&EnemyAI::CheckPuerta, 3.0, 0.1);
    invokeRepeating(&EnemyAI::FalsoUpdate, 1.0, 0.1);
    invokeRepeating(&EnemyAI::SacaSonidoRandom, 12.0, 25.0);
}

// ---- scene events -------------------------------------------------------------------

void EnemyAI::PlayerVisible(bool visible) {
    playerDetected = visible;
    if (estado == enPersecucion) {
        if (eng::NavAgent* a = agent.get()) a->isStopped = true;
        ResetPatrol();
    }
}

// Pairs with SoloSigue, which gives back the speed stored here. The speed itself is not touched,
// so calling this twice in a row stores the same value again.
void EnemyAI::SoloDetiene() {
    eng::NavAgent* a = agent.get();
    if (!a) return;
    beforeSpeed = a->speed;
    a->isStopped = true;
}

void EnemyAI::SoloSigue() {
    eng::NavAgent* a = agent.get();
    if (!a) return;
    a->speed = beforeSpeed;
    a->isStopped = false;
}

void EnemyAI::MeVoyPosicion(eng::GameObject* lugar) {
    if (!lugar) {
        log().warning("EnemyAI:: " + gameObject().name() + ": MeVoyPosicion without a place");
        return;
    }
    if (eng::NavAgent* a = agent.get()) a->warp(lugar->transform().position());
}

// Puts the agent on the first patrol point at once. Goal, simulated position and warp all get the
// same point, so the agent has nothing left to walk.
void EnemyAI::SePiraBoss() {
    if (sitioPatrol.empty() || !sitioPatrol[0]) return;
    const Vec3 p = sitioPatrol[0]->transform().position();
    if (eng::NavAgent* a = agent.get()) {
        a->setDestination(p);
        a->setNextPosition(p);
        a->warp(p);
    }
}

void EnemyAI::GoToRandomPoint() { startSequence("GoToRandomPoint", GoToRandomPointRoutine()); }

// The point is the first of sitioPatrol, not a random draw. The short waits on both sides give the
// move time to settle before ResetPatrol, which runs even when there is no patrol point.
eng::Sequence EnemyAI::GoToRandomPointRoutine() {
    co_await eng::wait(0.2);
    if (!sitioPatrol.empty() && sitioPatrol[0]) {
        const Vec3 p = sitioPatrol[0]->transform().position();
        transform().setPosition(p);
        if (eng::NavAgent* a = agent.get()) a->warp(p);
    }
    co_await eng::wait(0.2);
    ResetPatrol();
}

// Stops the enemy completely: the repeating steps are cancelled as well, so setting the agent
// going again is not enough. EmpiezaMoverte undoes this, since it clears the cinematic flag,
// leaves enReset and starts the steps anew.
void EnemyAI::DetenteAgent() {
    cancelInvokes();
    isCinematica = true;
    estado = enReset;
    if (eng::NavAgent* a = agent.get()) {
        a->resetPath();
        a->speed = 0;
        a->isStopped = true;
    }
}

void EnemyAI::SetKinematic(bool kinematic) {
    for (RagDollElement& j : ragdollJoints)
        if (eng::Rigidbody* rb = j.rigidbody.get()) rb->setKinematic(kinematic);
}

void EnemyAI::RagdollSI() {
    // The animator goes off before the bodies are freed; left on, it would keep writing the bones'
    // pose over the physics.
    if (eng::Animator* an = animator.get()) an->setEnabled(false);
    SetKinematic(false);
}

// ---- visibility speed rule ----------------------------------------------------------

void EnemyAI::CorrerVisible() { walkSpeed = currentSpeed; }

void EnemyAI::CorrerNoVisible() {
    // A player 8 units away who has not been noticed lets the enemy patrol at superSpeed; at 5
    // units nothing changes. playerExists is tested first because the distance reads 0 without a
    // player. This changes walkSpeed, and the agent picks it up when a later call copies it over.
    if (playerExists() && !playerDetected && distanceToPlayer() > 6.0f) walkSpeed = superSpeed;
}

// ---- sounds -------------------------------------------------------------------------------

void EnemyAI::playCue(const std::string& cue) {
    if (!cue.empty()) hunters::cue(world(), cue);
}

void EnemyAI::playCueHere(const std::string& cue, float volume) {
    // An empty cue name is silent, so a level can leave any of the sound fields unset.
    if (!cue.empty()) hunters::cueAt(world(), cue, gameObject(), volume);
}

void EnemyAI::SacaSonidoRandom() {
    if (!isCinematica) playCueHere(randomSound);
}

void EnemyAI::Pasos() {
    eng::PhysicsWorld* physics = world().system<eng::PhysicsWorld>();
    if (!physics) return;
    // Looks 1 unit straight down from the enemy's origin, on all layers. Ground farther below, or
    // with none of the five tags, makes no footstep sound.
    const auto hit = physics->raycast(eng::Ray{transform().position(), -eng::axis::up}, 1.0f, eng::kAllLayers);
    if (!hit || !hit->collider) return;
    const eng::GameObject& ground = hit->collider->gameObject();
    const std::string* cue = nullptr;
    if (ground.compareTag("Agua"))
        cue = &pagua;
    else if (ground.compareTag("Piedra"))
        cue = &ppiedra;
    else if (ground.compareTag("Madera"))
        cue = &pmadera;
    else if (ground.compareTag("Grava"))
        cue = &pgrava;
    else if (ground.compareTag("Cesped"))
        cue = &pcesped;
    if (cue) playCueHere(*cue, 0.2f);
}

// ---- animation ----------------------------------------------------------------------------

void EnemyAI::setOnlyTrigger(const std::string& trigger) {
    eng::Animator* an = animator.get();
    if (!an) return;
    // Clears the other triggers first, since one set earlier and not yet used up would fire later
    // and pull the animator into an old state. The comparison is by text, so two fields holding
    // the same name do not cancel the trigger being set.
    for (const std::string* t : {&correTrigger, &atacaTrigger, &soyKOTrigger, &poseTrigger, &abreTrigger,
                                 &andarTrigger, &risasTrigger, &kickTrigger, &elecTrigger})
        if (*t != trigger) an->resetTrigger(*t);
    an->setTrigger(trigger);
}

void EnemyAI::PlayIdleAnim() {
    if (eng::Animator* an = animator.get()) an->speed = 1;
    setOnlyTrigger(poseTrigger);
}

void EnemyAI::PlayWalkAnim() {
    // While already on patrol, just the trigger is set and both speeds stay as they are, so
    // whatever the patrol chose is kept.
    if (estado != enPatrol) {
        if (eng::Animator* an = animator.get()) an->speed = 1.6f;
        if (eng::NavAgent* a = agent.get()) a->speed = walkSpeed;
    }
    setOnlyTrigger(andarTrigger);
}

void EnemyAI::PlayRunAnim() {
    // If the previous state was already the chase, the run is left going instead of being
    // triggered again.
    if (prevState == enPersecucion) return;
    if (eng::Animator* an = animator.get()) an->speed = 1.1f;
    setOnlyTrigger(correTrigger);
}

// Leaves the animator's speed as the last animation set it.
void EnemyAI::PlayShootAnim() { setOnlyTrigger(atacaTrigger); }

void EnemyAI::PlayOpenAnim() {
    // Sets the state itself: enAbriendo makes stepsSkipped true while the door is being opened.
    estado = enAbriendo;
    if (eng::Animator* an = animator.get()) an->speed = 2;
    setOnlyTrigger(abreTrigger);
}

void EnemyAI::PlayRisas() {
    if (eng::Animator* an = animator.get()) an->speed = 1;
    setOnlyTrigger(risasTrigger);
}

void EnemyAI::PlayKick() {
    if (eng::Animator* an = animator.get()) an->speed = 1;
    setOnlyTrigger(kickTrigger);
}

void EnemyAI::PlayAturdido() {
    if (eng::Animator* an = animator.get()) an->speed = 1;
    setOnlyTrigger(soyKOTrigger);
    // Both of these make stepsSkipped true, so the stunned enemy stays put until something like
    // EmpiezaMoverte clears them.
    isCinematica = true;
    estado = enReset;
    say("Aturdido");
}

void EnemyAI::PlayInvestigar() {
    // A chase, an attack or a cutscene outranks a noise to look into, so the call is ignored then.
    if (estado == enPersecucion || estado == enAtacar || isCinematica) return;
    if (eng::Animator* an = animator.get()) an->speed = 1;
    setOnlyTrigger(andarTrigger);
    // Lets the agent move but gives it no goal; the place to investigate is set elsewhere.
    if (eng::NavAgent* a = agent.get()) a->isStopped = false;
    say("vamos a ver donde esta");
    estado = enInvestigar;
}

void EnemyAI::SoloEstrg() {
    if (eng::Animator* an = animator.get()) an->play("Estrangula");
}

// Moves nothing: it logs where the agent and the body are, which shows any drift between them, and
// plays "jump".
void EnemyAI::updatePosition() {
    if (eng::NavAgent* a = agent.get()) {
        const Vec3 n = a->nextPosition();
        const Vec3 p = transform().position();
        say("siguiente " + std::to_string(n.x) + ", " + std::to_string(n.y) + ", " + std::to_string(n.z) +
            " posicion " + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z));
    }
    if (eng::Animator* an = animator.get()) an->play("jump");
}

// ---- small helpers ------------------------------------------------------------------------

void EnemyAI::chaseMusic(bool on) { hunters::chaseMusic(world(), on); }

void EnemyAI::say(const std::string& line) { log().info(line); }

// Gathers the conditions that hold the enemy's steps back. Four states block by themselves:
// enReset, enAtacar, enAbriendo and enEscondite. The others, such as enPatrol and enPersecucion,
// let the steps run unless one of the three flags is set.
bool EnemyAI::stepsSkipped() const {
    return resbalando || hasFiredOne || isCinematica || estado == enReset || estado == enAtacar ||
           estado == enAbriendo || estado == enEscondite;
}

// Without a player this gives the enemy's own position, so a direction worked out from it comes to
// zero and has to be checked before it is normalized.
Vec3 EnemyAI::playerPosition() const {
    const eng::GameObject* p = player.get();
    return p ? p->transform().position() : transform().position();
}

Vec3 EnemyAI::feetPosition() const {
    // Falls back in two stages: the feet point, then the player's position, then, through
    // playerPosition, the enemy's own.
    if (const eng::GameObject* f = piesPlayer.get()) return f->transform().position();
    return playerPosition();
}

Vec3 EnemyAI::eyePosition() const {
    const eng::GameObject* e = misOjos.get();
    return e ? e->transform().position() : transform().position();
}

// Height is left out: from (0, 0, 0) to a player at (3, 2, 4) it gives 5, and heightGap gives the
// 2. Without a player it returns 0, which reads like touching him, so a caller that acts on a
// short distance must ask playerExists first.
float EnemyAI::GetDistancePlayer(const Vec3& a, const Vec3& b) const {
    if (!playerExists()) return 0.0f;
    return eng::horizontalDistance(a, b);
}

float EnemyAI::distanceToPlayer() const { return GetDistancePlayer(transform().position(), playerPosition()); }

// Measures to the feet point and not to the player's origin, unlike distanceToPlayer, so the two
// can differ slightly.
float EnemyAI::agentDistanceToFeet() const {
    const eng::NavAgent* a = agent.get();
    const Vec3 from = a ? a->transform().position() : transform().position();
    return GetDistancePlayer(from, feetPosition());
}

float EnemyAI::heightGap() const {
    if (!playerExists()) return 0.0f;
    return std::fabs(transform().position().y - playerPosition().y);
}

bool EnemyAI::agentStopped() const {
    const eng::NavAgent* a = agent.get();
    if (!a) return true;
    const Vec3 v = a->velocity();
    // Compares the squared speed and so needs no root: 1e-10 stands for a speed of 0.00001 units
    // per second, which lets tiny leftovers count as standing still. An enemy without an agent
    // counts as stopped.
    return glm::dot(v, v) < 1e-10f;
}

}  // namespace corvalt
