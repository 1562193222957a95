#pragma once
// ControlPlayer: the first-person player's movement on the capsule character
// controller: walking and running from the stick, crouching by a toggle with
// a headroom check, gravity and ground sticking, ladders, surface footsteps on
// a step cycle, a curve-driven head bob, pushing loose bodies, death by a long
// fall or by lit dynamite, and the hypnosis a spiral causes. It does not turn
// the view (the camera director does); the player's facing is its object's
// rotation.
//
// The stick is the touch layer's; on a desktop the named axes "Horizontal" and
// "Vertical" (keys, the gamepad's left stick) move the player too, and the
// crouch keys toggle crouching as the on-screen button does.
//
// The player starts frozen: the level start releases it.

#include <string>

#include "engine/anim/curve.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "interaction/layer_mask_field.h"

namespace eng {
class Button;
class Camera;
class CharacterController;
class Image;
}  // namespace eng

class UIEffects;

namespace corvalt {

class Salud;

enum class ePlayerDockingState : int { IDLE = 0, DOCKING = 1, UNDOCKING = 2 };

class ControlPlayer : public eng::Component {
public:
    static void describe(eng::TypeBuilder<ControlPlayer>& t);
    static eng::AnimationCurve defaultBobCurve();

    void awake() override;
    void start() override;
    void update() override;
    void physicsStep() override;
    void onControllerHit(const eng::ControllerHit& hit) override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

    // ---- operations ----
    bool sentado() const { return isCrouching; }
    void Sentarse();
    void NoSientas();
    void SiqueSientas();
    void SpecialSpeed();
    void enableMovement() { movementEnabled = true; }
    void disableMovement() { movementEnabled = false; }
    void enableRun() { runEnabled = true; }
    void disableRun() { runEnabled = false; }
    void enableCrouch() { crouchEnabled = true; }
    void disableCrouch() { crouchEnabled = false; }
    void EnPieRapid();
    void RestoreGrave();
    void MuevePlayerUp(float peso);
    void SacaEspiral(bool mhipnotizado);
    void DetenSpiral();
    void PlayFootStepAudio();
    void PlayLandingSound();
    void dockThePlayer(eng::GameObject* dockTransform, eng::Vec2 maxAngleFromFocalPoint, eng::Vec3 focalPoint,
                       bool smoothDock);
    void unDockThePlayer(bool smoothUndock);
    bool dockInProgress() const { return currentDockingState != ePlayerDockingState::IDLE; }
    eng::Vec3 GetCurrentPlayerFocalPoint() const;
    void resetPlayerForMainMenu();
    void forcePlayerLookToPosition(eng::Vec3 /*point*/) {}
    void setPlayerLookToNeutralLevelLoadedPosition() {}
    void nosVamosSotano() {}

    // Whether a standing capsule fits above the player now.
    bool hasHeadroom();
    eng::CharacterController* controller() const;

    // ---- speeds and steps ----
    float m_WalkSpeedCrouching = 2.0f;
    float m_RunSpeedCrouching = 2.0f;
    float m_WalkSpeedStanding = 4.0f;
    float m_RunSpeedStanding = 10.0f;
    float wNormal = 4.0f;
    float wSpeedspecial = 4.85f;
    int special = 0;
    bool isWalking = true;
    float walkStepLengthCrouching = 3.5f;
    float runStepLengthCrouching = 3.0f;
    float walkStepLengthStanding = 1.0f;
    float runStepLengthStanding = 0.7f;
    float cumulativeStepCycleCount = 0.0f;
    float nextStepInCycle = 0.0f;
    float stepInterval = 5.0f;
    float m_StickToGroundForce = 10.0f;
    float m_GravityMultiplier = 2.0f;
    float minimumFallSpeed = 15.0f;
    eng::Vec2 m_Input{0, 0};
    eng::Vec3 m_MoveDir{0, 0, 0};
    int m_CollisionFlags = 0;
    bool m_PreviouslyGrounded = false;
    float currentSpeed = 0.0f;
    bool movementEnabled = true;
    bool runEnabled = true;
    bool crouchEnabled = true;
    bool crouchAsToggle = true;
    bool playerFrozen = true;
    // A frozen player neither walks nor turns (cutscenes, tremors, catches).
    void setFrozen(bool frozen) { playerFrozen = frozen; }
    // Back at the main menu the player is neither docked nor crouching.
    void resetForMainMenu() {
        playerDocked = false;
        isCrouching = false;
    }
    bool climbing = false;
    bool movementStarted = false;  // a walk on the movement keys has begun
    float m_JumpSpeed = 8.0f;
    bool m_Jump = false;

    // ---- height and eyes ----
    bool isCrouching = false;
    float standingHeight = 2.0f;
    float crouchingHeight = 2.0f / 2.2f;
    float characterCrouchDivisor = 2.2f;
    float previousCharacterHeight = 2.0f;
    float StepCrouch = 0.75f;
    eng::Ref<eng::GameObject> misOjos;
    eng::Vec3 cameraOffsetStanding{0, 0.65f, -0.15f};
    LayerMaskField IgnoreMe;  // layers the headroom ray ignores
    eng::AnimationCurve CameraBobCurve = defaultBobCurve();
    float bobCurveTime = 2.0f;
    float bobCycleX = 0.0f;
    float bobCycleY = 0.0f;
    eng::Vec2 bobRangeStanding{0.05f, 0.1f};
    eng::Vec2 bobRangeCrouching{0.05f, 0.02f};

    // ---- surfaces and sounds ----
    int tipoSuelo = 0;
    std::string walkAgua;
    std::string walkAWood;
    std::string walkPiedra;
    std::string walkCespe;
    std::string walkGrave;
    std::string latidos;
    bool enableMovementSounds = false;
    float pushPower = 2.0f;

    // ---- crouch button ----
    eng::Ref<eng::Button> sentarse;       // the HUD's "Crouch" button, once hooked
    eng::Ref<eng::Image> imgBotonSentado;  // its image, which shows the state
    std::string imgsentado;               // sprite for crouched
    std::string imgdepie;                 // sprite for standing
    eng::Ref<eng::GameObject> CanvasControles;

    // ---- hypnosis and effects ----
    bool hipnotizado = false;
    bool suenaHipno = false;
    bool suenaHyp = false;
    bool dormido = false;
    bool intoxik = false;
    eng::Ref<UIEffects> StartLive;
    eng::Ref<Salud> miSalud;

    // ---- docking ----
    bool playerDocked = false;
    ePlayerDockingState currentDockingState = ePlayerDockingState::IDLE;
    float dockSnapDistance = 0.1f;
    float dockingLerpFactor = 5.0f;
    eng::Vec3 targetDockPosition{0, 0, 0};
    eng::Vec3 targetFocalPoint{0, 0, 0};
    eng::Vec2 targetMaxAngles{0, 0};
    eng::Vec3 previousWorldPosition{0, 0, 0};
    eng::Vec3 previousFocalPoint{0, 0, 0};

private:
    void readInput();
    void stepCycle(float speed, float dt);
    void headBob(float speed, float dt);
    void holdCrouchedShape(float dt);
    void setEyeLocal(const eng::Vec3& p);
    void showCrouchSprite(bool crouched);
    void developmentKeys();
    void desktopCrouchKeys();
    void keyWalkStart();
    void glideDock(float dt);
    float lookSensitivityToRestore() const;
    eng::Sequence HookCrouchButton();
    eng::Sequence HypnoCapture();
    eng::Sequence HypnoRelease();

    eng::Ref<eng::Camera> mainCamera_;
    // The downward speed at the physics step that touched ground, kept for the
    // frame's landing check: a second physics step in the same frame would
    // already have replaced it with the ground-sticking force.
    float touchdownSpeed_ = 0.0f;
    bool touchdownPending_ = false;
    bool fovPending_ = false;
};

}  // namespace corvalt
