#pragma once
// SimpleCamController: the first-person camera rig of a playing scene.
//
// In free look it follows the player's eye point, turns from look drags with
// a pitch limit of 85 degrees either way, and turns the player body with its
// yaw. Scripted moments take it over: looks at a character or a point, a
// mount on a boss for a kill scene, the fall-over of a deadly fall or of gas,
// the tremor, the shakes, and the radar distance.
//
// Look drags come from the input layer: the touch layer's drags (fingers,
// and the mouse while it is not captured), the captured mouse's movement and
// the gamepad's right stick all turn the view through DoOrbit, the same way.

#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/single_instance.h"

namespace eng {
class Animator;
class Camera;
struct DragEvent;
}  // namespace eng

class CameraShake;

namespace corvalt {

class ControlPlayer;

class SimpleCamController : public eng::Component, public eng::SingleInstance<SimpleCamController> {
public:
    static void describe(eng::TypeBuilder<SimpleCamController>& t);
    // The rig turns the view after every per-frame update has moved the eyes.
    static constexpr int kExecutionOrder = 100;

    // The game design's name for the single instance.
    static SimpleCamController* instance() { return Instance; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void lateUpdate() override;

    // ---- drag look ----
    void OnStartOrbit(const eng::DragEvent& data);
    void DoOrbit(eng::Vec2 delta);
    void OnFinishOrbit(eng::Vec2 delta);

    // ---- angles ----
    void UpdateCameraToCurrentRotation();
    static float CheckAngle(float value);

    // ---- scripted looks ----
    void TomaControl();
    void LookNPC(eng::GameObject* thisNPC);
    void LookAtPosition(eng::GameObject* camera, eng::Vec3 focalPoint);
    void LookPeste(bool tiembla, eng::GameObject* boss);
    void LookHunter(bool tiembla, eng::GameObject* boss, eng::GameObject* posCam);
    void LookTempo();
    void LookTempo2();
    void FinSeqhunter();
    void PlayCaida();
    void PlayToxic();

    // ---- radar, masks, shakes ----
    void DistanceItem(eng::GameObject* item);
    void SetPesteMask();
    void PonMascara();
    void ShakeLol();
    void TiemBla();
    void DemoraDos();
    void ShakeJump();
    void ShakeBoss();

    // The camera the rig carries (its own, else the scene's main camera).
    eng::Camera* camera() const;

    // ---- fields ----
    float sensivityValue = 5.0f;
    // What the director switches: the player's look, the radar, the fall.
    void setCanLook(bool on) { canLook = on; }
    void stopRadar() { radarActivo = false; }
    void endFall() { playCaid = false; }
    // The look sensitivity the player's hypnosis slows and gives back.
    void setSensitivity(float value) { sensivityValue = value; }
    eng::Ref<eng::GameObject> player;
    eng::Ref<ControlPlayer> ctrlPlayer;
    eng::Ref<eng::GameObject> eyesPosition;
    eng::Transform* camTransform = nullptr;
    float desiredX = 0.0f;
    float desiredY = 0.0f;
    bool canLook = false;
    bool siguePlayer = true;
    bool docked = false;
    bool playCaid = false;
    bool playToxic = false;
    float newYCae = 0.0f;
    bool tengoPeste = false;
    eng::Ref<eng::Animator> MaskPlay;
    eng::Ref<eng::GameObject> itemMaskPlay;
    eng::Ref<eng::GameObject> spiral;
    bool radarActivo = false;
    eng::Ref<eng::GameObject> objRadar;
    float Distanca = 0.0f;
    eng::Ref<CameraShake> Shake;
    float shakeDura = 0.14f;
    float shakeAmo = 0.2f;
    bool draging = false;

    // Desktop look: whether the rig reads look drags from the input layer
    // itself, and how many drag pixels per second the right stick gives at
    // full tilt.
    bool lookFromInput = true;
    float gamepadLookSpeed = 900.0f;

private:
    void lookFromInputLayer();
    void fallOver(float factor);
    void setFieldOfView(float degrees);
    eng::Sequence BossTremor();
    eng::Sequence Tremor();
    eng::Sequence ShakeJumpRoutine();
    eng::Sequence ShakeBossRoutine();
};

}  // namespace corvalt
