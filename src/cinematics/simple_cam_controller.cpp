/*
 * Turns drags, mouse and stick movement into a first-person view, and takes the camera over for
 * scripted looks, falls and shakes. Input in update only changes the wanted yaw and pitch,
 * desiredX and desiredY; lateUpdate then eases the camera towards them and turns the player's
 * body. The canLook flag decides who owns the camera: scripted looks clear it first, or lateUpdate
 * would overwrite their pose in the same frame. Shakes are passed to the CameraShake on the same
 * object, and requests to the player or director go through camlinks.
 */
#include "cinematics/simple_cam_controller.h"

#include <algorithm>

#include "cinematics/camera_links.h"
#include "cinematics/camera_shakes.h"
#include "engine/anim/animator.h"
#include "engine/input/input.h"
#include "engine/prefs/preferences.h"
#include "engine/render/components.h"
#include "engine/scene/world.h"

namespace corvalt {

using eng::Quat;
using eng::Vec2;
using eng::Vec3;

namespace {
// Drag deltas are pixels per frame; they are scaled as at the game's 60 frames
// a second, so the same finger movement turns the view as far at any frame rate.
constexpr float kReferenceFrameTime = 1.0f / 60.0f;
// Degrees; stops the pitch short of straight up or down, where the view would tip over and yaw
// would lose its meaning.
constexpr float kPitchLimit = 85.0f;
}  // namespace

void SimpleCamController::describe(eng::TypeBuilder<SimpleCamController>& t) {
    t.field("sensivityValue", &SimpleCamController::sensivityValue)
        .field("player", &SimpleCamController::player)
        .field("eyesPosition", &SimpleCamController::eyesPosition)
        .field("canLook", &SimpleCamController::canLook)
        .field("siguePlayer", &SimpleCamController::siguePlayer)
        .field("docked", &SimpleCamController::docked)
        .field("tengoPeste", &SimpleCamController::tengoPeste)
        .field("MaskPlay", &SimpleCamController::MaskPlay)
        .field("itemMaskPlay", &SimpleCamController::itemMaskPlay)
        .field("spiral", &SimpleCamController::spiral)
        .field("radarActivo", &SimpleCamController::radarActivo)
        .field("shakeDura", &SimpleCamController::shakeDura)
        .field("shakeAmo", &SimpleCamController::shakeAmo)
        .field("lookFromInput", &SimpleCamController::lookFromInput)
        .field("gamepadLookSpeed", &SimpleCamController::gamepadLookSpeed)
        .op("UpdateCameraToCurrentRotation", &SimpleCamController::UpdateCameraToCurrentRotation)
        .op("TomaControl", &SimpleCamController::TomaControl)
        .op("LookNPC", &SimpleCamController::LookNPC)
        .op("LookTempo", &SimpleCamController::LookTempo)
        .op("LookTempo2", &SimpleCamController::LookTempo2)
        .op("FinSeqhunter", &SimpleCamController::FinSeqhunter)
        .op("PlayCaida", &SimpleCamController::PlayCaida)
        .op("PlayToxic", &SimpleCamController::PlayToxic)
        .op("DistanceItem", &SimpleCamController::DistanceItem)
        .op("SetPesteMask", &SimpleCamController::SetPesteMask)
        .op("PonMascara", &SimpleCamController::PonMascara)
        .op("ShakeLol", &SimpleCamController::ShakeLol)
        .op("TiemBla", &SimpleCamController::TiemBla)
        .op("DemoraDos", &SimpleCamController::DemoraDos)
        .op("ShakeJump", &SimpleCamController::ShakeJump)
        .op("ShakeBoss", &SimpleCamController::ShakeBoss);
}

void SimpleCamController::awake() {
    // A second controller stops here, before it reads settings or looks up components.
    if (!claimInstance()) return;
    float v = 0.0f;
    if (eng::Preferences* prefs = world().services().prefs) v = prefs->getFloat("looksensitivity");
    // Anything below 0.5 becomes 10.5, including the 0 left when there is no preferences service;
    // 0.5 itself is kept.
    sensivityValue = v < 0.5f ? 10.5f : v;
    camTransform = &transform();
    Shake = getComponent<CameraShake>();
    // Looked up once. With no player the reference stays empty, which the camlinks calls accept.
    if (eng::GameObject* p = player.get()) ctrlPlayer = camlinks::controlOf(*p);
    siguePlayer = true;
    playCaid = false;
}

// Only the rotation is reset; desiredX and desiredY keep their values, so with canLook on the view
// eases back to them.
void SimpleCamController::onEnable() { transform().setRotation(eng::identityQuat()); }

void SimpleCamController::onDisable() { transform().setRotation(eng::identityQuat()); }

eng::Camera* SimpleCamController::camera() const {
    // Prefers a camera on this object and falls back to the world's main camera.
    if (auto* c = getComponent<eng::Camera>()) return c;
    return eng::Camera::main(world());
}

void SimpleCamController::setFieldOfView(float degrees) {
    if (eng::Camera* c = camera()) c->fieldOfView = degrees;
}

// ---- per frame --------------------------------------------------------------------

void SimpleCamController::update() {
    if (lookFromInput) lookFromInputLayer();
}

void SimpleCamController::lookFromInputLayer() {
    const eng::Input& in = world().input();
    for (const eng::DragEvent& d : in.touch().drags()) {
        // Begin has to come before Step, because DoOrbit ignores movement while no drag is open.
        // The End event's own delta is not applied.
        switch (d.phase) {
            case eng::DragPhase::Begin: OnStartOrbit(d); break;
            case eng::DragPhase::Step: DoOrbit(d.delta); break;
            case eng::DragPhase::End: OnFinishOrbit(d.delta); break;
        }
    }
    // The captured mouse and the right stick turn the view as a drag would.
    Vec2 extra = in.mouseDelta();
    const Vec2 stick{in.axis("Gamepad Look X"), in.axis("Gamepad Look Y")};
    // The stick gives a rate, so it is multiplied by the frame time, while the mouse delta is
    // already the movement of this frame. Unscaled time is used because DoOrbit applies the time
    // scale itself.
    extra += stick * gamepadLookSpeed * world().time().unscaledDeltaTime;
    if (extra.x != 0.0f || extra.y != 0.0f) {
        // DoOrbit needs an open drag, so one is faked for this call and the real state put back,
        // leaving a finger drag in progress undisturbed.
        const bool was = draging;
        draging = true;
        DoOrbit(extra);
        draging = was;
    }
}

void SimpleCamController::fallOver(float factor) {
    // Roll onto the side, keeping the pitch and yaw the camera had.
    const Vec3 e = eng::toEuler(transform().rotation());
    const Quat target = eng::fromEuler({e.x, e.y, -90.0f});
    transform().setRotation(eng::nlerp(transform().rotation(), target, factor));
}

void SimpleCamController::lateUpdate() {
    const float dt = world().time().deltaTime;
    if (playCaid) {
        // At 60 frames a second this closes about a sixth of the remaining roll per frame; the
        // toxic fall below passes plain dt and rolls ten times slower.
        fallOver(dt * 10.0f);
        Vec3 p = transform().position();
        // Covers 60% of the remaining drop each frame, whatever the frame time: 1.2 units to go
        // become 0.48, then 0.192.
        p.y = eng::lerp(p.y, newYCae, 0.6f);
        transform().setPosition(p);
    }
    if (playToxic) {
        fallOver(dt);
        Vec3 p = transform().position();
        // The toxic fall takes its final height at once; only the roll is gradual.
        p.y = newYCae;
        transform().setPosition(p);
    }
    if (canLook) {
        if (siguePlayer)
            if (eng::GameObject* eyes = eyesPosition.get()) transform().setPosition(eyes->transform().position());
        // Docking flattens the view without touching desiredY, so the earlier pitch returns on
        // leaving.
        const float pitch = docked ? 0.0f : desiredY;
        // At 60 frames a second a third of the remaining turn is made per frame. The target has no
        // roll, so any tilt left over eases out as well.
        transform().setRotation(eng::nlerp(transform().rotation(), eng::fromEuler({pitch, desiredX, 0.0f}), dt * 20.0f));
        // The body takes the yaw at once, without easing, and no pitch, so it stays upright.
        if (eng::GameObject* p = player.get()) p->transform().setRotation(eng::fromEuler({0.0f, desiredX, 0.0f}));
        if (radarActivo) DistanceItem(objRadar.get());
    }
}

// ---- drag look ----------------------------------------------------------------------

void SimpleCamController::OnStartOrbit(const eng::DragEvent& /*data*/) { draging = true; }

void SimpleCamController::DoOrbit(Vec2 delta) {
    if (!draging) return;
    // A 10-pixel drag at sensitivity 10.5 and normal time scale turns the view by 10 * 10.5 / 60 =
    // 1.75 degrees. A time scale of 0 stops the view from turning.
    const float k = kReferenceFrameTime * world().time().timeScale;
    desiredX += delta.x * sensivityValue * k;
    desiredY -= sensivityValue * delta.y * k;
    // Only the pitch is limited; the yaw may grow past a full turn.
    desiredY = std::clamp(desiredY, -kPitchLimit, kPitchLimit);
}

void SimpleCamController::OnFinishOrbit(Vec2 /*delta*/) { draging = false; }

// ---- angles -------------------------------------------------------------------------------

float SimpleCamController::CheckAngle(float value) {
    // Brings an angle from 0 to 360 into the range -180 to 180: 350 gives w = 170 and returns -10,
    // while 10 gives w = -170 and returns 10. Without this, a pitch of 350 would be clamped to 85
    // by DoOrbit.
    const float w = value - 180.0f;
    return w > 0.0f ? w - 180.0f : w + 180.0f;
}

// Makes the current rotation the wanted one, so that lateUpdate does not swing the view back to
// older angles. Roll is dropped.
void SimpleCamController::UpdateCameraToCurrentRotation() {
    const Vec3 e = eng::toEuler(transform().rotation());
    desiredX = CheckAngle(e.y);
    desiredY = CheckAngle(e.x);
}

// ---- scripted looks ---------------------------------------------------------------------------

void SimpleCamController::TomaControl() {
    transform().setRotation(eng::fromEuler({90.0f, 0.0f, 0.0f}));
    camlinks::enableControl(ctrlPlayer);
    // Has to follow the rotation above, since it reads the angles back from the transform.
    UpdateCameraToCurrentRotation();
}

void SimpleCamController::LookNPC(eng::GameObject* thisNPC) {
    canLook = false;
    if (thisNPC) transform().lookAt(thisNPC->transform().position());
}

// Measures from this object's own position and drops the roll. The wanted angles are not updated,
// so with canLook on lateUpdate eases the view away again.
void SimpleCamController::LookAtPosition(eng::GameObject* /*camera*/, Vec3 focalPoint) {
    const Quat look = eng::lookRotation(focalPoint - transform().position());
    const Vec3 e = eng::toEuler(look);
    transform().setRotation(eng::fromEuler({e.x, e.y, 0.0f}));
}

void SimpleCamController::LookPeste(bool tiembla, eng::GameObject* boss) {
    canLook = false;
    if (boss) transform().lookAt(boss->transform().position());
    // The body copies just the yaw of the new view, so it faces the boss without leaning.
    if (eng::GameObject* p = player.get())
        p->transform().setRotation(eng::fromEuler({0.0f, eng::toEuler(transform().rotation()).y, 0.0f}));
    // Drags still add to these angles while canLook is off, so they need not be zero when the look
    // comes back.
    desiredX = 0.0f;
    desiredY = 0.0f;
    if (tiembla) {
        log().info("mando a temblar");
        startSequence("BossTremor", BossTremor());
    }
}

// Counted from the start, the shake component is enabled at 1.1 s, the black fade begins at 3.7 s,
// and at 4.0 s the camera is detached and its field of view set to 60.
eng::Sequence SimpleCamController::BossTremor() {
    co_await eng::wait(0.3);
    co_await eng::wait(0.3);
    co_await eng::wait(0.5);
    if (CameraShake* s = Shake.get()) s->setEnabled(true);
    co_await eng::wait(2.6);
    camlinks::blackFadeIn(world());
    co_await eng::wait(0.3);
    transform().setParent(nullptr);
    setFieldOfView(60.0f);
    log().info("fin tembalr");
}

void SimpleCamController::LookHunter(bool /*tiembla*/, eng::GameObject* /*boss*/, eng::GameObject* posCam) {
    canLook = false;
    // Without a camera spot the free look is still off, but parent and pose stay as they were.
    if (!posCam) return;
    // Parented with a zeroed local pose, the camera sits exactly on posCam and moves with it until
    // FinSeqhunter detaches it.
    transform().setParent(&posCam->transform(), false);
    transform().setLocalPosition({0, 0, 0});
    transform().setLocalRotation(eng::identityQuat());
}

void SimpleCamController::LookTempo() {
    canLook = false;
    // Snaps to the origin of whatever parent the camera has at this moment.
    transform().setLocalPosition({0, 0, 0});
    transform().setLocalRotation(eng::identityQuat());
}

void SimpleCamController::LookTempo2() { LookTempo(); }

void SimpleCamController::FinSeqhunter() {
    canLook = true;
    transform().setParent(nullptr);
}

void SimpleCamController::PlayCaida() {
    canLook = false;
    playCaid = true;
    // Fixed once at the start of the fall: a standing camera at y 1.7 aims for 0.5. Worked out
    // again each frame, the target would sink along with the camera.
    newYCae = transform().position().y - (camlinks::crouching(ctrlPlayer) ? 0.5f : 1.2f);
}

void SimpleCamController::PlayToxic() {
    canLook = false;
    playToxic = true;
    newYCae = transform().position().y - (camlinks::crouching(ctrlPlayer) ? 0.5f : 1.2f);
}

// ---- radar, masks, shakes ------------------------------------------------------------------------

void SimpleCamController::DistanceItem(eng::GameObject* item) {
    // Remembered before the checks, so lateUpdate can repeat the measurement while radarActivo is
    // set, and passing null ends the radar updates.
    objRadar = item;
    eng::GameObject* p = player.get();
    if (!item || !p) return;
    Distanca = eng::distance(p->transform().position(), item->transform().position());
    camlinks::radar(world(), Distanca);
}

void SimpleCamController::SetPesteMask() {
    tengoPeste = true;
    camlinks::plagueMaskGiven(world());
}

void SimpleCamController::PonMascara() {
    if (eng::GameObject* m = itemMaskPlay.get()) m->setActive(true);
    if (eng::Animator* a = MaskPlay.get()) a->play("PonMaskara");
}

void SimpleCamController::ShakeLol() {
    if (CameraShake* s = Shake.get()) s->setEnabled(true);
}

void SimpleCamController::TiemBla() { DemoraDos(); }

void SimpleCamController::DemoraDos() { startSequence("DemoraDos", Tremor()); }

eng::Sequence SimpleCamController::Tremor() {
    // With the look on, lateUpdate would put the camera back at the eyes each frame and cancel the
    // jitter.
    canLook = false;
    if (CameraShake* s = Shake.get()) s->ShakeJump(shakeDura, shakeAmo);
    camlinks::freeze(ctrlPlayer, true);
    // The shake runs as its own sequence for shakeDura; this wait sets only how long look and
    // movement are held.
    co_await eng::wait(2.14);
    camlinks::freeze(ctrlPlayer, false);
    // Turned on whatever it was before, so a scripted look that had cleared it loses the camera
    // here.
    canLook = true;
    setFieldOfView(60.0f);
}

void SimpleCamController::ShakeJump() { startSequence("ShakeJump", ShakeJumpRoutine()); }

eng::Sequence SimpleCamController::ShakeJumpRoutine() {
    if (CameraShake* s = Shake.get()) s->Shake(shakeDura, shakeAmo);
    // Delays only the log line; the shake goes on by itself for shakeDura.
    co_await eng::wait(0.14);
    log().info("shake Jumpscare");
}

void SimpleCamController::ShakeBoss() { startSequence("ShakeBoss", ShakeBossRoutine()); }

eng::Sequence SimpleCamController::ShakeBossRoutine() {
    // Shakes for 2.5 s, with the radius taken from the component's shakeAmount.
    if (CameraShake* s = Shake.get()) s->ShakeJump(2.5f, 0.025f);
    co_await eng::wait(0.14);
    log().info("shake Jumpscare");
}

}  // namespace corvalt
