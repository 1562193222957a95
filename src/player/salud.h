#pragma once
// Salud: the player's side of being caught and of the world's hazards. The
// player has no hit points: an enemy's grab prepares him (TakeDamage), the
// end of a kill starts the capture (MueroRestart), which either costs a life
// where he stands (sewer, weapon station, water station) or carries him off
// as a prisoner to the weapon station. It also notices the zones the player
// stands in (hiding volumes, the base's safe zone, toxic gas, hint zones) and
// the patrol robots he walks into.

#include <string>

#include "engine/core/ref.h"
#include "engine/level/codecs.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "game/map_numbers.h"

class GameGestor;

namespace corvalt {

class ControlPlayer;
class KeliPlayer;

class Salud : public eng::Component {
public:
    static void describe(eng::TypeBuilder<Salud>& t);

    void awake() override;
    void start() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerStay(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

    // Prepares the player for a catch: hypnosis stopped, crouching off and
    // standing at once, the virtual crouch button released, messages cleared
    // and the player suspended, a held object thrown.
    void TakeDamage();
    // Starts the capture once; a second call while it runs is ignored.
    void MueroRestart();
    // Dynamite got the player: prepared and captured as by a catch, once;
    // false when it already had him.
    bool hitByDynamite();
    // A hunter's reset: dynamite no longer has the player.
    void dynamiteOver() { muriendo = false; }
    // The director's robot bump is over: the next robot bumps again.
    void robotBumpOver() { chocado = false; }
    // Spawns the bump effect at the player (a development aid).
    void TestShoot();

    // The maps where a catch costs the life in place: sewer, weapon, water.
    static bool capturedInPlace(int map) { return map == maps::kSewer || map == maps::kWeapon || map == maps::kWater; }
    static constexpr float kCaptureSeconds = 3.0f;
    static constexpr float kGasWalkStanding = 1.4f;
    static constexpr float kGasWalkCrouching = 0.4f;
    static constexpr float kRobotPushBack = 2.0f;
    // The registered name of the head look-at a cyborg carries.
    static constexpr const char* kHeadLookType = "LookAt";

    eng::Ref<ControlPlayer> controlador;
    eng::Ref<KeliPlayer> mRuvPlayer;
    eng::Ref<GameGestor> gameManager;
    bool muriendo = false;     // dynamite got the player
    bool oculto = false;       // inside a "guarida" hiding volume
    bool enSeguridad = false;  // inside a base's safe zone
    bool tengoMask = false;    // the mask was worn at the last trigger entry
    bool chocado = false;      // a robot has bumped the player
    int choco = 0;             // saved "robotInmu": 1 makes robots harmless
    eng::TemplateRef partis;   // the effect a robot bump spawns
    float timeSusto = 0.0f;

private:
    eng::Sequence Capture(int map);
    void bumpRobot(eng::GameObject& robot);
    void setHeadLook(eng::GameObject& cyborg, bool on);
    void message(const std::string& key);
    KeliPlayer* marker();
    GameGestor* director();

    bool saidNoHeadLook_ = false;
};

}  // namespace corvalt
