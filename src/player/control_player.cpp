/*
 * Moves the player's body and keeps its stance, footsteps, hypnosis and docking. physicsStep reads
 * the input, builds m_MoveDir, moves the controller, then drives the step cycle and head bob from
 * the resulting velocity. update handles the crouch keys, judges landings by the speed physicsStep
 * left in touchdownSpeed_, and eases the body's height. While docked, both hold the crouched shape
 * instead, and update glides the body to the dock. The hypnosis sequences run beside them and
 * write the walking speed and the field of view, so capture and release must not run together.
 */
#include "player/control_player.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/preferences.h"
#include "engine/render/components.h"
#include "engine/scene/world.h"
#include "input/input_manager.h"  // eInput
#include "player/player_links.h"
#include "player/salud.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace corvalt {

using eng::Vec2;
using eng::Vec3;

namespace {
const Vec3 kCrouchedEyes{0.0f, 0.28f, -0.15f};
constexpr float kStandingStep = 0.25f;
constexpr float kCrouchedStep = 0.15f;

// Compares the squared length, which saves a square root: 1e-10 here stands for a length of
// 0.00001.
bool nonZero(const Vec3& v) { return glm::dot(v, v) > 1e-10f; }
bool nonZero(const Vec2& v) { return glm::dot(v, v) > 1e-10f; }
}  // namespace

// One sway to each side over a length of 2. The first and last values are both 0, so headBob can
// wrap from the end to the start without a jump.
eng::AnimationCurve ControlPlayer::defaultBobCurve() {
    return eng::AnimationCurve({{0.0f, 0.0f, 0, 0}, {0.5f, 1.0f, 0, 0}, {1.0f, 0.0f, 0, 0},
                                {1.5f, -1.0f, 0, 0}, {2.0f, 0.0f, 0, 0}});
}

void ControlPlayer::describe(eng::TypeBuilder<ControlPlayer>& t) {
    t.field("m_WalkSpeedCrouching", &ControlPlayer::m_WalkSpeedCrouching)
        .field("m_RunSpeedCrouching", &ControlPlayer::m_RunSpeedCrouching)
        .field("m_WalkSpeedStanding", &ControlPlayer::m_WalkSpeedStanding)
        .field("m_RunSpeedStanding", &ControlPlayer::m_RunSpeedStanding)
        .field("wNormal", &ControlPlayer::wNormal)
        .field("wSpeedspecial", &ControlPlayer::wSpeedspecial)
        .field("walkStepLengthCrouching", &ControlPlayer::walkStepLengthCrouching)
        .field("runStepLengthCrouching", &ControlPlayer::runStepLengthCrouching)
        .field("walkStepLengthStanding", &ControlPlayer::walkStepLengthStanding)
        .field("runStepLengthStanding", &ControlPlayer::runStepLengthStanding)
        .field("stepInterval", &ControlPlayer::stepInterval)
        .field("m_StickToGroundForce", &ControlPlayer::m_StickToGroundForce)
        .field("m_GravityMultiplier", &ControlPlayer::m_GravityMultiplier)
        .field("minimumFallSpeed", &ControlPlayer::minimumFallSpeed)
        .field("movementEnabled", &ControlPlayer::movementEnabled)
        .field("runEnabled", &ControlPlayer::runEnabled)
        .field("crouchEnabled", &ControlPlayer::crouchEnabled)
        .field("crouchAsToggle", &ControlPlayer::crouchAsToggle)
        .field("playerFrozen", &ControlPlayer::playerFrozen)
        .field("m_JumpSpeed", &ControlPlayer::m_JumpSpeed)
        .field("characterCrouchDivisor", &ControlPlayer::characterCrouchDivisor)
        .field("StepCrouch", &ControlPlayer::StepCrouch)
        .field("misOjos", &ControlPlayer::misOjos)
        .field("IgnoreMe", &ControlPlayer::IgnoreMe)
        .field("CameraBobCurve", &ControlPlayer::CameraBobCurve)
        .field("bobRangeStanding", &ControlPlayer::bobRangeStanding)
        .field("bobRangeCrouching", &ControlPlayer::bobRangeCrouching)
        .field("tipoSuelo", &ControlPlayer::tipoSuelo)
        .field("walkAgua", &ControlPlayer::walkAgua)
        .field("walkAWood", &ControlPlayer::walkAWood)
        .field("walkPiedra", &ControlPlayer::walkPiedra)
        .field("walkCespe", &ControlPlayer::walkCespe)
        .field("walkGrave", &ControlPlayer::walkGrave)
        .field("latidos", &ControlPlayer::latidos)
        .field("enableMovementSounds", &ControlPlayer::enableMovementSounds)
        .field("pushPower", &ControlPlayer::pushPower)
        .field("imgsentado", &ControlPlayer::imgsentado)
        .field("imgdepie", &ControlPlayer::imgdepie)
        .field("CanvasControles", &ControlPlayer::CanvasControles)
        .field("dockSnapDistance", &ControlPlayer::dockSnapDistance)
        .field("dockingLerpFactor", &ControlPlayer::dockingLerpFactor)
        .op("Sentarse", &ControlPlayer::Sentarse)
        .op("NoSientas", &ControlPlayer::NoSientas)
        .op("SiqueSientas", &ControlPlayer::SiqueSientas)
        .op("SpecialSpeed", &ControlPlayer::SpecialSpeed)
        .op("enableMovement", &ControlPlayer::enableMovement)
        .op("disableMovement", &ControlPlayer::disableMovement)
        .op("enableRun", &ControlPlayer::enableRun)
        .op("disableRun", &ControlPlayer::disableRun)
        .op("enableCrouch", &ControlPlayer::enableCrouch)
        .op("disableCrouch", &ControlPlayer::disableCrouch)
        .op("EnPieRapid", &ControlPlayer::EnPieRapid)
        .op("RestoreGrave", &ControlPlayer::RestoreGrave)
        .op("MuevePlayerUp", &ControlPlayer::MuevePlayerUp)
        .op("SacaEspiral", &ControlPlayer::SacaEspiral)
        .op("DetenSpiral", &ControlPlayer::DetenSpiral)
        .op("PlayFootStepAudio", &ControlPlayer::PlayFootStepAudio)
        .op("PlayLandingSound", &ControlPlayer::PlayLandingSound)
        .op("unDockThePlayer", &ControlPlayer::unDockThePlayer)
        .op("resetPlayerForMainMenu", &ControlPlayer::resetPlayerForMainMenu)
        .op("setPlayerLookToNeutralLevelLoadedPosition", &ControlPlayer::setPlayerLookToNeutralLevelLoadedPosition)
        .op("nosVamosSotano", &ControlPlayer::nosVamosSotano);
}

eng::CharacterController* ControlPlayer::controller() const { return getComponent<eng::CharacterController>(); }

void ControlPlayer::setEyeLocal(const Vec3& p) {
    if (eng::GameObject* eyes = misOjos.get()) eyes->transform().setLocalPosition(p);
}

// ---- creation and start -------------------------------------------------------------------

void ControlPlayer::awake() {
    // Must come before cameraOffsetStanding is read below: that field records this position as the
    // centre the head bob swings around.
    setEyeLocal({0.0f, 0.65f, -0.15f});
    // A camera built later in the same scene is not live yet: start sets it then.
    if (eng::Camera* cam = eng::Camera::main(world()))
        cam->fieldOfView = 60.0f;
    else
        fovPending_ = true;
    // wNormal replaces whatever standing walk speed the level set, because it is also the speed
    // that HypnoRelease goes back to.
    m_WalkSpeedStanding = wNormal;
    eng::CharacterController* cc = controller();
    if (cc) cc->stepOffset = StepCrouch;
    // The controller's height at this moment becomes the standing height, so it must not have been
    // lowered yet. The crouched height follows from it: 1.8 with a divisor of 2 gives 0.9. The
    // divisor must not be zero.
    standingHeight = cc ? cc->height : standingHeight;
    crouchingHeight = standingHeight / characterCrouchDivisor;
    previousCharacterHeight = standingHeight;
    if (eng::GameObject* eyes = misOjos.get()) cameraOffsetStanding = eyes->transform().localPosition();
    bobCurveTime = CameraBobCurve.lastKeyTime();
    miSalud = getComponent<Salud>();
}

void ControlPlayer::start() {
    dormido = false;
    mainCamera_ = eng::Camera::main(world());
    if (fovPending_ && mainCamera_) mainCamera_->fieldOfView = 60.0f;
    fovPending_ = false;
    StartLive = playerlinks::blackFader();
    cumulativeStepCycleCount = 0.0f;
    nextStepInCycle = 0.0f;
    startSequence("HookCrouchButton", HookCrouchButton());
    // Without preferences the field keeps its own value. A saved 1 is the special speed earned in
    // an earlier session or level.
    if (eng::Preferences* prefs = world().services().prefs) special = prefs->getInt("specilSpee");
    if (special == 1) {
        m_WalkSpeedStanding = wSpeedspecial;
        // wNormal changes too, or the first release from hypnosis would put the player back to the
        // ordinary speed.
        wNormal = wSpeedspecial;
    }
}

eng::Sequence ControlPlayer::HookCrouchButton() {
    // Gives the HUD a moment to be there before it is searched. If the HUD or its "Crouch" object
    // is not found, the sequence ends quietly: the crouch keys still work through Sentarse, and
    // showCrouchSprite has no image to change.
    co_await eng::wait(0.2);
    eng::GameObject* hud = playerlinks::hudObject();
    if (!hud) co_return;
    eng::GameObject* crouch = hud->findDeep("Crouch");
    if (!crouch) co_return;
    if (auto* button = crouch->getComponent<eng::Button>()) {
        sentarse = button;
        button->onClick.addListener(*this, [this] { Sentarse(); });
    }
    imgBotonSentado = crouch->getComponent<eng::Image>();
}

void ControlPlayer::showCrouchSprite(bool crouched) {
    if (eng::Image* img = imgBotonSentado.get()) img->sprite = crouched ? imgsentado : imgdepie;
}

// ---- crouching -----------------------------------------------------------------------------

bool ControlPlayer::hasHeadroom() {
    eng::PhysicsWorld* physics = world().system<eng::PhysicsWorld>();
    eng::CharacterController* cc = controller();
    if (!physics || !cc) return true;
    // The position is the middle of the body, so the ray runs from there to where the standing
    // head would be. Crouched at 0.9 with a standing height of 1.8, the length is 1.35; the middle
    // is 0.45 above the feet, and 0.45 + 1.35 = 1.8.
    const float length = standingHeight - 0.5f * cc->height;
    if (length <= 0.0f) return true;
    // Every layer except those in IgnoreMe can block the ray.
    const eng::LayerMask mask = ~IgnoreMe.bits;
    auto hit = physics->raycast(eng::Ray{transform().position(), transform().up()}, length, mask);
    if (!hit) return true;
    log().info("me toca " + hit->gameObject().name());
    return false;
}

void ControlPlayer::Sentarse() {
    // The test guards both directions: a blocked ray refuses to crouch as well as to stand. The
    // body's height is not touched here; update eases it according to isCrouching.
    if (!hasHeadroom()) return;
    if (isCrouching) {
        playerlinks::crouchButton(false);
        showCrouchSprite(false);
        isCrouching = false;
    } else {
        playerlinks::crouchButton(true);
        showCrouchSprite(true);
        isCrouching = true;
    }
}

// Changes the flag alone, without the headroom test or the HUD button; update then eases the body
// up.
void ControlPlayer::NoSientas() { isCrouching = false; }

// The counterpart for the HUD alone: the button shows crouched while isCrouching stays as it is.
void ControlPlayer::SiqueSientas() {
    playerlinks::crouchButton(true);
    showCrouchSprite(true);
}

void ControlPlayer::SpecialSpeed() {
    wNormal = wSpeedspecial;
    m_WalkSpeedStanding = wSpeedspecial;
}

// Skips the easing and restores the full height at once. isCrouching is left alone, so it must
// already be false, or the next update starts lowering the body again.
void ControlPlayer::EnPieRapid() {
    StepCrouch = kStandingStep;
    if (eng::CharacterController* cc = controller()) {
        cc->height = standingHeight;
        cc->stepOffset = kStandingStep;
    }
}

void ControlPlayer::RestoreGrave() {
    m_StickToGroundForce = 10.0f;
    m_GravityMultiplier = 2.0f;
}

// Scales ground force and gravity together, and a negative weight lifts the player. With peso -2
// the ground force is -1, so physicsStep sets an upward speed of 1 on the ground, and in the air
// gravity of -9.81 becomes an acceleration of +19.62. It lasts until RestoreGrave or another call.
void ControlPlayer::MuevePlayerUp(float peso) {
    m_StickToGroundForce = peso * 0.5f;
    m_GravityMultiplier = peso;
}

// Called from both physicsStep and update while docked, so nothing else sets the stance meanwhile.
// It also sets isCrouching, and undocking does not clear it: the player leaves the dock crouched.
void ControlPlayer::holdCrouchedShape(float dt) {
    isCrouching = true;
    eng::CharacterController* cc = controller();
    if (cc) cc->height = eng::lerp(cc->height, crouchingHeight, std::clamp(5.0f * dt, 0.0f, 1.0f));
    StepCrouch = kCrouchedStep;
    setEyeLocal(kCrouchedEyes);
    if (cc) cc->stepOffset = StepCrouch;
}

// ---- input and the physics step ------------------------------------------------------------

void ControlPlayer::readInput() {
    const eng::Input& in = world().input();
    // The touch stick, or else the named axes of keys and gamepads.
    auto pick = [](float stick, float named) { return std::abs(stick) >= std::abs(named) ? stick : named; };
    const float horizontal = pick(in.touch().stickAxis("Horizontal"), in.axis("Horizontal"));
    const float vertical = pick(in.touch().stickAxis("Vertical"), in.axis("Vertical"));

    const bool running = runEnabled && playerlinks::buttonHeld(static_cast<int>(eInput::INPUT_RUN));
    isWalking = !running;
    if (isCrouching)
        currentSpeed = isWalking ? m_WalkSpeedCrouching : m_RunSpeedCrouching;
    else
        currentSpeed = isWalking ? m_WalkSpeedStanding : m_RunSpeedStanding;

    m_Input = {horizontal, vertical};
    // Keeps diagonals from being faster: (1, 1) has length 1.41 and becomes (0.71, 0.71). Shorter
    // inputs pass unchanged, so a half-pushed stick still walks at half speed.
    if (glm::length(m_Input) > 1.0f) m_Input = glm::normalize(m_Input);
}

void ControlPlayer::physicsStep() {
    // Read before the frozen and docked exits, so m_Input and currentSpeed stay current while the
    // body is held.
    readInput();
    const float dt = world().time().deltaTime;
    if (playerFrozen) return;
    if (playerDocked) {
        holdCrouchedShape(dt);
        return;
    }
    eng::CharacterController* cc = controller();
    if (!cc) return;

    const float speed = currentSpeed;
    Vec3 desired{0, 0, 0};
    if (climbing) {
        if (movementEnabled) {
            // On a ladder, forward follows the camera, so looking up and pressing forward climbs.
            // The whole of m_MoveDir is replaced below, which leaves out gravity and any fall
            // speed gathered before.
            const Vec3 camForward = playerlinks::cameraForward(transform().forward());
            desired = camForward * m_Input.y + transform().right() * m_Input.x;
        }
        m_MoveDir = desired * speed;
    } else {
        if (movementEnabled) desired = transform().forward() * m_Input.y + transform().right() * m_Input.x;
        // x and z are set anew each step while y is kept, since a fall has to build up from one
        // step to the next.
        m_MoveDir.x = desired.x * speed;
        m_MoveDir.z = desired.z * speed;
        if (cc->isGrounded()) {
            // A steady downward push keeps the controller in contact with slopes and steps; it is
            // assigned, not added, so it does not grow while the player stands.
            m_MoveDir.y = -m_StickToGroundForce;
        } else {
            Vec3 gravity{0, -9.81f, 0};
            if (eng::PhysicsWorld* physics = world().system<eng::PhysicsWorld>()) gravity = physics->gravity();
            // Adds speed, and move multiplies by dt again to get a distance. With gravity at -9.81
            // and a multiplier of 2, half a second in the air adds -9.81 to the vertical speed.
            m_MoveDir += gravity * m_GravityMultiplier * dt;
        }
    }

    // Has to be read before move, which changes the grounded state. The fall speed is kept aside
    // on touchdown because another physics step may come before update, and that step would
    // overwrite m_MoveDir.y with the ground force.
    const bool groundedBefore = cc->isGrounded();
    const float fallSpeed = m_MoveDir.y;
    m_CollisionFlags = cc->move(m_MoveDir * dt);
    if (cc->isGrounded() && !groundedBefore) {
        touchdownSpeed_ = fallSpeed;
        touchdownPending_ = true;
    }

    stepCycle(speed, dt);
    // The crouched eye position is fixed by update, so the bob is left out then.
    if (!isCrouching) headBob(speed * 2.0f, dt);
}

void ControlPlayer::stepCycle(float speed, float dt) {
    eng::CharacterController* cc = controller();
    if (!cc) return;
    // Needs both real motion and input: pushing against a wall or being carried without input adds
    // nothing to the cycle.
    if (nonZero(cc->velocity()) && nonZero(m_Input)) {
        float length = 0.0f;
        if (isCrouching)
            length = isWalking ? walkStepLengthCrouching : runStepLengthCrouching;
        else
            length = isWalking ? walkStepLengthStanding : runStepLengthStanding;
        // The cycle grows with real speed plus a share of the chosen one. At velocity 4, speed 4
        // and length 0.5 it grows by 4 + 2 = 6 a second, so an interval of 3 gives a footstep
        // about every half second.
        cumulativeStepCycleCount += (glm::length(cc->velocity()) + length * speed) * dt;
    }
    if (cumulativeStepCycleCount > nextStepInCycle) {
        nextStepInCycle = cumulativeStepCycleCount + stepInterval;
        PlayFootStepAudio();
    }
}

void ControlPlayer::headBob(float speed, float dt) {
    eng::CharacterController* cc = controller();
    eng::GameObject* eyes = misOjos.get();
    if (!cc || !eyes || !nonZero(cc->velocity()) || !cc->isGrounded()) return;
    const float a = CameraBobCurve.evaluate(bobCycleX);
    const float b = CameraBobCurve.evaluate(bobCycleY);
    bobCycleX += dt * speed / stepInterval;
    // The vertical phase runs twice as fast as the sideways one, so the head rises and falls twice
    // for one full sway.
    bobCycleY += dt * speed / stepInterval * 2.0f;
    // Subtracting the curve's length keeps the remainder: with a length of 2, a phase of 2.03 goes
    // on from 0.03. One subtraction is enough as long as a step advances by less than the whole
    // curve.
    if (bobCycleX > bobCurveTime) bobCycleX -= bobCurveTime;
    if (bobCycleY > bobCurveTime) bobCycleY -= bobCurveTime;
    const Vec3 target{cameraOffsetStanding.x + a * bobRangeStanding.x, cameraOffsetStanding.y + b * bobRangeStanding.y,
                      -0.15f};
    // Each call covers a tenth of the way to the target, which smooths the bob and also raises the
    // eyes from their crouched position after the player stands up.
    eyes->transform().setLocalPosition(eng::lerp(eyes->transform().localPosition(), target, 0.1f));
}

// ---- sounds ---------------------------------------------------------------------------------

void ControlPlayer::PlayFootStepAudio() {
    eng::CharacterController* cc = controller();
    // The step cycle goes on while crouched; the silence of crouched walking comes from this test.
    if (!cc || !cc->isGrounded() || !enableMovementSounds || isCrouching) return;
    // Stone is the default: it serves surface 2 and any number without a case below.
    const std::string* cue = &walkPiedra;
    switch (tipoSuelo) {
        case 0: cue = &walkAgua; break;
        case 1: cue = &walkAWood; break;
        case 3: cue = &walkCespe; break;
        case 4: cue = &walkGrave; break;
        default: break;
    }
    playerlinks::cueAt(world(), *cue, gameObject(), 0.2f);
}

// Plays nothing itself: it puts the next footstep half a unit of the cycle ahead, whatever was due
// before.
void ControlPlayer::PlayLandingSound() { nextStepInCycle = cumulativeStepCycleCount + 0.5f; }

// ---- per frame ------------------------------------------------------------------------------

void ControlPlayer::update() {
    developmentKeys();
    if (playerFrozen) return;
    const float dt = world().time().deltaTime;
    if (playerDocked) {
        holdCrouchedShape(dt);
        glideDock(dt);
        return;
    }
    desktopCrouchKeys();
    keyWalkStart();
    eng::CharacterController* cc = controller();
    if (!cc) return;
    const bool grounded = cc->isGrounded();

    if (grounded && !m_PreviouslyGrounded) {
        // A landing in the level's first second, such as the player settling on the ground, leaves
        // the step cycle alone.
        if (enableMovementSounds && world().time().timeSinceLevelLoad > 1.0) PlayLandingSound();
        // Speeds down are negative, so min takes the faster one. If touchdown was at -18 and a
        // later physics step has already written -10, the fall still counts as -18.
        const float y = touchdownPending_ ? std::min(touchdownSpeed_, m_MoveDir.y) : m_MoveDir.y;
        // Both limits must be passed. With minimumFallSpeed at -10, a landing at -18 kills, while
        // -12 does not because its size is under 15.
        if (y < minimumFallSpeed && std::abs(y) > 15.0f) {
            gameObject().setLayer(0);
            playerlinks::fallDeath();
        }
        m_MoveDir.y = 0.0f;
    }
    // On leaving the ground the downward push is dropped, so walking off a ledge starts the fall
    // from 0 and not from the ground force.
    if (!grounded && m_PreviouslyGrounded) m_MoveDir.y = 0.0f;
    touchdownPending_ = false;
    m_PreviouslyGrounded = grounded;
    // Taken before the easing below, so the difference further down is exactly this frame's
    // change.
    previousCharacterHeight = cc->height;

    if (isCrouching) {
        // The share of the remaining gap is 5 * dt: at 0.02 seconds a tenth, so 1.8 goes to 1.71
        // on the way to 0.9. The clamp stops a long frame from overshooting the target.
        cc->height = eng::lerp(cc->height, crouchingHeight, std::clamp(5.0f * dt, 0.0f, 1.0f));
        StepCrouch = kCrouchedStep;
        setEyeLocal(kCrouchedEyes);
    } else {
        StepCrouch = kStandingStep;
        cc->height = eng::lerp(cc->height, standingHeight, std::clamp(5.0f * dt, 0.0f, 1.0f));
    }
    cc->stepOffset = StepCrouch;

    const float change = cc->height - previousCharacterHeight;
    // The height changes about the middle of the body, so the middle moves by half the change to
    // keep the feet in place: growing from 0.9 to 1.0 raises it by 0.05.
    if (change != 0.0f) transform().setPosition(transform().position() + Vec3(0, change * 0.5f, 0));
}

void ControlPlayer::developmentKeys() {
    // Surface keys for trying footsteps; read once a frame so no press is lost
    // between physics steps.
    const eng::Input& in = world().input();
    static constexpr std::pair<eng::Key, int> kKeys[] = {
        {eng::Key::F, 0}, {eng::Key::G, 1}, {eng::Key::H, 2}, {eng::Key::J, 3}, {eng::Key::I, 4}};
    for (const auto& [key, surface] : kKeys) {
        if (in.keyDown(key)) {
            // Lasts until onControllerHit meets a tagged surface.
            tipoSuelo = surface;
            PlayFootStepAudio();
        }
    }
}

void ControlPlayer::desktopCrouchKeys() {
    const eng::Input& in = world().input();
    if (in.buttonDown("Crouch") || in.buttonDown("Gamepad Crouch")) Sentarse();
}

void ControlPlayer::keyWalkStart() {
    // A walk on the movement keys starts on a footstep, from a fresh step
    // cycle; it has ended once no movement key is held. The touch stick
    // presses no button, so a phone never takes this path.
    using playerlinks::buttonHeld, playerlinks::buttonWentDown;
    constexpr int kH = static_cast<int>(eInput::INPUT_HORIZONTAL), kV = static_cast<int>(eInput::INPUT_VERTICAL);
    const bool held = buttonHeld(kH) || buttonHeld(kV);
    const bool wentDown = buttonWentDown(kH) || buttonWentDown(kV);
    // movementStarted keeps a second key pressed during the walk from restarting the cycle.
    if (wentDown && !movementStarted) {
        cumulativeStepCycleCount = 0.0f;
        // This walk's first footstep is played right here, so stepCycle must wait a full interval;
        // with 0 it would play another at once.
        nextStepInCycle = stepInterval;
        movementStarted = true;
        PlayFootStepAudio();
    } else if (!held && !wentDown) {
        movementStarted = false;
    }
}

// ---- contacts and triggers ---------------------------------------------------------------------

void ControlPlayer::onControllerHit(const eng::ControllerHit& hit) {
    if (!hit.collider) return;
    // The numbers match the cases in PlayFootStepAudio. An object with none of these tags leaves
    // the last surface in force.
    const eng::GameObject& other = hit.gameObject();
    if (other.compareTag("Agua"))
        tipoSuelo = 0;
    else if (other.compareTag("Madera"))
        tipoSuelo = 1;
    else if (other.compareTag("Piedra"))
        tipoSuelo = 2;
    else if (other.compareTag("Cesped"))
        tipoSuelo = 3;
    else if (other.compareTag("Grava"))
        tipoSuelo = 4;

    if (other.compareTag("Ladder")) return;

    if (other.compareTag("Dinamita")) {
        Salud* salud = miSalud.get();
        // Contacts can repeat from step to step, so a player already dying is not hit again.
        if (salud && !salud->muriendo) {
            playerlinks::crouchButton(false);
            salud->hitByDynamite();
            isCrouching = false;
        }
    }

    eng::Rigidbody* body = hit.rigidbody;
    if (!body || body->isKinematic) return;
    // A movement pointing well downwards means the body is underfoot, and standing on it must not
    // shove it.
    if (hit.moveDirection.y < -0.3f) return;
    if (other.compareTag("Toxico") || other.compareTag("LureDoll")) return;
    // Replaces the body's velocity, so repeated contacts do not add up, and the push has no
    // vertical part.
    body->setVelocity({hit.moveDirection.x * pushPower, 0.0f, hit.moveDirection.z * pushPower});
}

void ControlPlayer::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Escalera")) return;
    climbing = true;
    log().info("Climbingtrue");
}

void ControlPlayer::onTriggerExit(eng::Collider& other) {
    if (!other.gameObject().compareTag("Escalera")) return;
    climbing = false;
    log().info("Climbingfalse");
}

// ---- hypnosis ----------------------------------------------------------------------------------

void ControlPlayer::SacaEspiral(bool mhipnotizado) {
    hipnotizado = mhipnotizado;
    if (hipnotizado) {
        // The opposite sequence is stopped first because both write the field of view, one towards
        // 20 and the other towards 60, and would pull against each other.
        stopSequence("HypnoRelease");
        startSequence("HypnoCapture", HypnoCapture());
    } else {
        stopSequence("HypnoCapture");
        startSequence("HypnoRelease", HypnoRelease());
    }
}

void ControlPlayer::DetenSpiral() {
    hipnotizado = false;
    stopSequence("HypnoCapture");
    startSequence("HypnoRelease", HypnoRelease());
}

float ControlPlayer::lookSensitivityToRestore() const {
    // The saved value with the camera director's own floor: a missing or tiny
    // value would otherwise leave the view unable to turn after the release.
    float v = 0.0f;
    if (eng::Preferences* prefs = world().services().prefs) v = prefs->getFloat("looksensitivity");
    // A saved 0.3 gives 10.5, while a saved 4 is returned as it is.
    return v < 0.5f ? 10.5f : v;
}

eng::Sequence ControlPlayer::HypnoCapture() {
    // HypnoRelease clears suenaHipno, so every new capture starts the heartbeat. suenaHyp below is
    // not cleared there, so the message is not repeated by a second capture.
    if (!suenaHipno && hipnotizado) {
        suenaHipno = true;
        playerlinks::cue(world(), latidos);
    }
    playerlinks::fadeTo(StartLive, 0.2f, 1.8f);
    float elapsed = 0.0f;
    // The pull grows with time: each frame closes elapsed / 100 of the gap to 20. Two seconds in,
    // a view of 60 moves to 60 - 40 * 0.02 = 59.2 in that frame, and later frames take larger
    // shares.
    while (elapsed < 100.0f) {
        if (eng::Camera* cam = mainCamera_.get())
            cam->fieldOfView = cam->fieldOfView + (20.0f - cam->fieldOfView) * (elapsed / 100.0f);
        // The spray step.
        playerlinks::lookSensitivity(1.0f);
        // Written again on every frame, so a change of speed during the capture does not last.
        m_WalkSpeedStanding = 1.4f;
        playerlinks::fadeStep(StartLive);
        eng::Camera* cam = mainCamera_.get();
        if (cam && cam->fieldOfView < 25.0f && !dormido) {
            // Set before the call so that the narrowed view causes one death, although the loop
            // goes on running.
            dormido = true;
            playerlinks::sleepDeath();
        }
        if (!suenaHyp) {
            suenaHyp = true;
            playerlinks::message(playerlinks::director({}), "msgHypno");
            playerlinks::cue(world(), latidos);
        }
        playerlinks::statusLine("Hipnosis");
        elapsed += world().time().deltaTime;
        co_await eng::nextFrame();
    }
}

eng::Sequence ControlPlayer::HypnoRelease() {
    suenaHipno = false;
    // wNormal holds the special speed once that is owned, so the release does not take it away.
    m_WalkSpeedStanding = wNormal;
    playerlinks::lookSensitivity(lookSensitivityToRestore());
    playerlinks::stopCue(world(), latidos);
    playerlinks::fadeTo(StartLive, 0.0f, 0.5f);
    float elapsed = 0.0f;
    // The same growing pull over five seconds: at 4.5 seconds a frame closes nine tenths of the
    // gap, so the view is practically back at 60 when the loop ends.
    while (elapsed < 5.0f) {
        if (eng::Camera* cam = mainCamera_.get())
            cam->fieldOfView = cam->fieldOfView + (60.0f - cam->fieldOfView) * (elapsed / 5.0f);
        elapsed += world().time().deltaTime;
        co_await eng::nextFrame();
    }
    playerlinks::fadeTo(StartLive, 0.0f, 0.5f);
}

// ---- docking -----------------------------------------------------------------------------------

Vec3 ControlPlayer::GetCurrentPlayerFocalPoint() const {
    const eng::Camera* cam = mainCamera_.get();
    if (!cam) cam = eng::Camera::main(world());
    if (!cam) return transform().position() + 5.0f * transform().forward();
    const eng::Transform& t = cam->transform();
    return t.position() + 5.0f * t.forward();
}

void ControlPlayer::dockThePlayer(eng::GameObject* dockTransform, Vec2 maxAngleFromFocalPoint, Vec3 focalPoint,
                                  bool smoothDock) {
    playerDocked = true;
    // The view and the position must be recorded before the body moves; undocking returns to them.
    previousFocalPoint = GetCurrentPlayerFocalPoint();
    previousWorldPosition = transform().position();
    // Without a dock object the player is docked where he stands.
    const Vec3 target = dockTransform ? dockTransform->transform().position() : transform().position();
    if (!smoothDock) {
        if (eng::CharacterController* cc = controller())
            cc->teleport(target);
        else
            transform().setPosition(target);
        holdCrouchedShape(world().time().deltaTime);
        return;
    }
    targetDockPosition = target;
    targetMaxAngles = maxAngleFromFocalPoint;
    targetFocalPoint = focalPoint;
    // From here glideDock does the moving, frame by frame. The abrupt path above returns earlier
    // and does not store the angles or the focal point.
    currentDockingState = ePlayerDockingState::DOCKING;
}

void ControlPlayer::unDockThePlayer(bool smoothUndock) {
    if (!playerDocked) return;
    if (smoothUndock) {
        targetDockPosition = previousWorldPosition;
        targetFocalPoint = previousFocalPoint;
        // playerDocked stays true during the way back, so walking input moves nothing until
        // glideDock arrives and clears it.
        currentDockingState = ePlayerDockingState::UNDOCKING;
        return;
    }
    if (eng::CharacterController* cc = controller())
        cc->teleport(previousWorldPosition);
    else
        transform().setPosition(previousWorldPosition);
    playerDocked = false;
}

void ControlPlayer::glideDock(float dt) {
    if (currentDockingState == ePlayerDockingState::IDLE) return;
    const Vec3 here = transform().position();
    // Covers a share of the remaining way each frame, so it slows down near the goal. With a
    // factor of 10 and 0.02 seconds the share is 0.2: a distance of 1 becomes 0.8, then 0.64. It
    // would not quite arrive by itself, hence the snap below, which needs a dockSnapDistance above
    // 0.
    Vec3 next = here + (targetDockPosition - here) * std::clamp(dockingLerpFactor * dt, 0.0f, 1.0f);
    const bool arrived = eng::distance(next, targetDockPosition) < dockSnapDistance;
    if (arrived) next = targetDockPosition;
    if (eng::CharacterController* cc = controller())
        cc->teleport(next);
    else
        transform().setPosition(next);
    if (!arrived) return;
    // Arriving at the dock ends the glide but keeps playerDocked, so the player stays held there;
    // arriving back from it sets him free.
    if (currentDockingState == ePlayerDockingState::UNDOCKING) playerDocked = false;
    currentDockingState = ePlayerDockingState::IDLE;
}

// Drops the dock and the crouch by their flags alone; the body is not taken back to
// previousWorldPosition.
void ControlPlayer::resetPlayerForMainMenu() {
    playerDocked = false;
    isCrouching = false;
}

}  // namespace corvalt
