#pragma once
// EnemyAI: the navigation-mesh hunters (the Hunter, Peste, Tempo and the
// smiling boss). One component sits on the enemy next to its NavAgent,
// Animator and CapsuleCollider.
//
// The enemy does not think every frame. Once activated (EmpiezaMoverte) it
// runs four repeating calls: the state step (SegunEstado, every 0.15 s after
// 1 s), the door probe (CheckPuerta, every 0.1 s after 3 s), the senses and
// chase step (FalsoUpdate, every 0.1 s after 1 s) and the ambient cry
// (SacaSonidoRandom, every 25 s after 12 s). Only the turn and the closest
// catch test run each frame, in the late step.
//
// The code is split by concern: enemy_ai.cpp (creation, start, activation,
// difficulty, animation, sounds), enemy_patrol.cpp (patrol, state step, late
// step), enemy_senses.cpp (sight and the senses step), enemy_kill.cpp (the
// kill scenes and their placements), enemy_reactions.cpp (doors, lure,
// dynamite, knock-outs, floors).

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "interaction/layer_mask_field.h"
#include "player/keli_player.h"

namespace eng {
class Animator;
class CapsuleCollider;
class Collider;
class NavAgent;
}  // namespace eng

namespace corvalt {

class ControlPlayer;
class KelInteraccionActivar;
class Salud;

class EnemyAI : public eng::Component {
public:
    // The hunter's states, kept as an int in `estado`.
    enum State : int {
        enPose = 0,         // standing at a waypoint, about to wait
        enPersecucion = 1,  // chasing the player
        enPatrol = 2,       // walking to the next waypoint
        enAtacar = 3,       // kill under way
        enAbriendo = 4,     // opening a door
        enReset = 5,        // inert: not activated, stunned, dead, in a cinematic
        enKO = 6,           // nothing enters it
        enInvestigar = 7,   // walking to a point to investigate
        enEscondite = 8,    // nothing enters it; the steps skip it like enAtacar
    };
    static const char* stateName(int state);

    static void describe(eng::TypeBuilder<EnemyAI>& t);

    void awake() override;
    void start() override;
    void lateUpdate() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerStay(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

    // ---- activation, difficulty ----
    void AjustesNivel();
    void EmpiezaMoverte();
    void ResetPatrol();

    // ---- patrol ----
    void GotoNextPoint();
    void goToNextPointDirect();
    void Patrulla();
    int GetRandomPos();
    eng::Sequence Esperando();

    // ---- the repeating decision steps ----
    void SegunEstado();
    void FalsoUpdate();

    // ---- senses ----
    void NuevaVista();
    bool IsInFOV();
    bool RaycastToTarget();
    bool RaycastPlayer();
    float GetDistancePlayer(const eng::Vec3& a, const eng::Vec3& b) const;
    bool DestinoCompleto();
    eng::Sequence GritamosAlverte(bool unused = false);

    // ---- scene events ----
    void PlayerVisible(bool visible);
    void SoloDetiene();
    void SoloSigue();
    void MeVoyPosicion(eng::GameObject* lugar);
    void SePiraBoss();
    void GoToRandomPoint();
    void DetenteAgent();
    void SetKinematic(bool kinematic);
    void RagdollSI();
    void CorrerVisible();
    void CorrerNoVisible();
    void SacaSonidoRandom();
    void Pasos();

    // ---- animation ----
    void PlayIdleAnim();
    void PlayWalkAnim();
    void PlayRunAnim();
    void PlayShootAnim();
    void PlayOpenAnim();
    void PlayRisas();
    void PlayKick();
    void PlayAturdido();
    void PlayInvestigar();
    void SoloEstrg();
    void updatePosition();

    // ---- the kill ----
    void EmpiezaKill();
    eng::Sequence SeqTempo();
    eng::Sequence SeqBossSmile();
    eng::Sequence SeqHunter();
    eng::Sequence SeqPeste();
    void ComunFinKill();
    void EndDeadBoss();
    void ActicaOjos();
    void LllamTemblor();
    void MoveBack();
    void NuevoGameOver();
    void AnimoFinal();

    // ---- reactions ----
    void CheckPuerta();
    void TomaPuerta(eng::GameObject* puerta);
    void IntetandoAbrir();
    eng::Sequence AbrirPuerta();
    eng::Sequence RepiteDoor();
    void PuntoInvestigo(eng::GameObject* lugar);
    void VistaDoll(eng::GameObject* lugar);
    void CheckLure();
    void tocamosLure();
    void CheckDeNuevo();
    eng::Sequence Patada();
    void KODinamita();
    void ExplotaCuerpo(eng::GameObject* thisPosition, float radio, float power);
    void KOLata();
    void AnulaRuta();
    eng::Sequence RevivePersonaje();
    void MeHanDado();
    eng::Sequence DeNuevoSigo();
    void PlayElectro();
    void DeadPeste();
    eng::Sequence Abrete(eng::Vec3 newDestino);
    eng::Sequence VamosExplosion();

    // ---- state ----
    int estado = enPose;
    int prevState = enPose;
    int dificultad = 0;
    float walkSpeed = 2.4f;
    float runSpeed = 3.4f;
    float currentSpeed = 2.4f;
    float superSpeed = 4.2f;
    float maxPatrolWaitTime = 4.0f;
    int tiempoKO = 19;
    float sightDistance = 10.0f;
    float switchOffRadarDistance = 8.0f;
    float retreatDistance = 5.0f;
    float distanceToAttackFrom = 1.0f;
    float distanciaOpen = 0.35f;
    float vistaDistanciaDoor = 1.4f;
    float tiempoEntreGritos = 9.0f;
    LayerMaskField layer_mask;   // built at creation
    LayerMaskField myLayerMask;  // the walls the kill's probe looks for
    std::vector<eng::Ref<eng::GameObject>> sitioPatrol;
    int destPoint = 0;
    eng::Vec3 targetPosition{0, 0, 0};

    eng::Ref<eng::NavAgent> agent;
    eng::Ref<eng::Animator> animator;
    eng::Ref<eng::CapsuleCollider> miCapsula;
    std::vector<RagDollElement> ragdollJoints;

    eng::Ref<eng::GameObject> player;
    eng::Ref<ControlPlayer> controlador;
    eng::Ref<Salud> misalud;
    eng::Ref<eng::GameObject> piesPlayer;
    eng::Ref<eng::GameObject> gameCamera;

    eng::Ref<eng::GameObject> misOjos;
    eng::Ref<eng::GameObject> camaraEnfoca;
    eng::Ref<eng::GameObject> posGameOver;
    eng::Ref<eng::GameObject> deadPos;
    eng::Ref<eng::GameObject> destPiso0;
    eng::Ref<eng::GameObject> destPiso1;
    eng::Ref<eng::GameObject> lureDoll;
    eng::Ref<eng::GameObject> TrozosPieza;
    eng::Ref<eng::GameObject> kernPeste;
    eng::Ref<eng::GameObject> kernBoss;
    eng::Ref<eng::GameObject> MiNube;
    // The glowing eyes: objects shown while they play.
    eng::Ref<eng::GameObject> Ojo1;
    eng::Ref<eng::GameObject> Ojo2;
    eng::Ref<eng::GameObject> granFinal;

    bool soyHunter = false;
    bool soyTempo = false;
    bool soyPeste = false;
    bool finalBoss = false;
    bool HuntDead = false;
    bool playerDetected = false;
    bool isAttacking = false;
    bool isSeeking = false;
    bool esperando = false;
    bool isCinematica = false;
    bool resbalando = false;
    bool hasFiredOne = false;
    bool isOpening = false;
    bool doorOpen = false;
    bool playerIsDead = false;
    bool patrolReset = false;
    bool hasPlayedDetectSound = false;
    bool isInFov = false;
    bool estoyEnZona = false;
    bool pisoUno = false;
    float beforeSpeed = 0.0f;
    eng::Ref<eng::GameObject> miActivador;

    // Sound cue names.
    std::string teGolpeo;
    std::string teVeo;
    std::string meGolpean;
    std::string soundEyes;
    std::string randomSound;
    std::string pagua;
    std::string ppiedra;
    std::string pmadera;
    std::string pgrava;
    std::string pcesped;

    // Animator trigger names.
    std::string andarTrigger = "andando";
    std::string correTrigger = "correr";
    std::string atacaTrigger = "atacar";
    std::string soyKOTrigger = "aturdido";
    std::string poseTrigger = "enPose";
    std::string abreTrigger = "abrir";
    std::string risasTrigger = "risas";
    std::string kickTrigger = "patada";
    std::string elecTrigger = "electrocuta";

    // The local position of the camera mount, remembered at start.
    eng::Vec3 mountLocalPosition{0, 0, 0};

private:
    // Sets one trigger and resets the eight others.
    void setOnlyTrigger(const std::string& trigger);
    void playMount(const std::string& state);
    void startKillScene();
    eng::Sequence mountScene(const char* mountState, float holdSeconds);
    eng::Sequence GoToRandomPointRoutine();
    void startRepeatingCalls();
    void chaseMusic(bool on);
    void playCue(const std::string& cue);
    void playCueHere(const std::string& cue, float volume = 1.0f);
    bool deadForGood();
    bool stepsSkipped() const;
    bool playerExists() const { return static_cast<bool>(player); }
    eng::Vec3 playerPosition() const;
    eng::Vec3 feetPosition() const;
    eng::Vec3 eyePosition() const;
    float heightGap() const;
    float distanceToPlayer() const;
    float agentDistanceToFeet() const;
    bool agentStopped() const;
    bool rayHitsPlayer(const eng::Vec3& target, float length);
    void say(const std::string& line);
    // The reactions: one line on the trace channel "hunters" each.
    void reaction(const std::string& what);
    KelInteraccionActivar* myActivator() const;
    void doorContact(eng::Collider& other);
    void fireTrap(const std::string& line);
    // The blast's knock-out; false when the enemy was already down.
    bool dynamiteKnockOut();
    void changeFloor(bool up);

    double cryStarted_ = 0;
    bool warnedFewPoints_ = false;
    bool electrocuted_ = false;  // dead for the run, whatever its kind
};

}  // namespace corvalt
