#include "player/salud.h"

#include <string>

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/game_gestor.h"  // the type of the scene-set `gameManager`; calls go through player_links
#include "player/control_player.h"
#include "player/keli_player.h"
#include "player/player_links.h"

namespace corvalt {

void Salud::describe(eng::TypeBuilder<Salud>& t) {
    t.field("controlador", &Salud::controlador)
        .field("mRuvPlayer", &Salud::mRuvPlayer)
        .field("gameManager", &Salud::gameManager)
        .field("muriendo", &Salud::muriendo)
        .field("oculto", &Salud::oculto)
        .field("enSeguridad", &Salud::enSeguridad)
        .field("tengoMask", &Salud::tengoMask)
        .field("chocado", &Salud::chocado)
        .field("choco", &Salud::choco)
        .field("partis", &Salud::partis)
        .field("timeSusto", &Salud::timeSusto)
        .op("TakeDamage", &Salud::TakeDamage)
        .op("MueroRestart", &Salud::MueroRestart)
        .op("TestShoot", &Salud::TestShoot);
}

void Salud::awake() {
    if (!controlador) controlador = getComponent<ControlPlayer>();
}

void Salud::start() {
    if (!mRuvPlayer) mRuvPlayer = KeliPlayer::Instance;
    if (!gameManager) gameManager = playerlinks::theDirector();
    enSeguridad = false;
    choco = playerlinks::savedRobotImmunity(world());
}

// The marker and the director may be looked up before this start ran (an
// enemy's kill in the first frame), so both fall back to the single instances.
KeliPlayer* Salud::marker() {
    if (KeliPlayer* k = mRuvPlayer.get()) return k;
    return KeliPlayer::Instance;
}

GameGestor* Salud::director() { return playerlinks::director(gameManager); }

void Salud::message(const std::string& key) { playerlinks::message(director(), key); }

// ---- the catch ---------------------------------------------------------------------------------

void Salud::TakeDamage() {
    if (ControlPlayer* player = controlador.get()) {
        player->DetenSpiral();
        player->crouchEnabled = false;
        player->EnPieRapid();
        player->isCrouching = false;
    }
    playerlinks::crouchButton(false);
    playerlinks::hideButtonsForDeath(director());
    playerlinks::dropHeldObject();
}

void Salud::MueroRestart() {
    KeliPlayer* k = marker();
    if (k && k->muriendo) return;
    if (k) k->muriendo = true;
    const int map = playerlinks::mapNow(director());
    log().info("nos capturan en mapa " + std::to_string(map));
    startSequence("Capture", Capture(map));
}

eng::Sequence Salud::Capture(int map) {
    if (capturedInPlace(map)) {
        // The player stays on this map: back to its start with a life less.
        if (!playerlinks::backToStart()) log().warning("Salud:: no KelCore to put the player back at the start");
        playerlinks::lifeCountedInPlace(director());
        co_await eng::wait(kCaptureSeconds);
        if (KeliPlayer* k = marker()) k->muriendo = false;
        // Dynamite marks this flag too; no enemy start clears it while the
        // player stays in the scene, so a later blast would be ignored.
        muriendo = false;
        playerlinks::deadInPlace(director());
        co_return;
    }
    log().info("nos capturan");
    playerlinks::captured();
    co_await eng::wait(kCaptureSeconds);
    if (!playerlinks::carryToPrison())
        log().warning("Salud:: no GesSwitchLV to carry the prisoner to " + playerlinks::prisonScene(world()));
}

bool Salud::hitByDynamite() {
    if (muriendo) return false;
    TakeDamage();
    MueroRestart();
    muriendo = true;
    return true;
}

void Salud::TestShoot() {
    if (!partis) {
        log().warning("Salud:: TestShoot: partis is not set");
        return;
    }
    world().instantiate(partis.name, transform().position(), eng::identityQuat());
}

// ---- zones -------------------------------------------------------------------------------------

void Salud::setHeadLook(eng::GameObject& cyborg, bool on) {
    // The head look-at is a visual effect; it is found through its registered
    // name so the player does not depend on the effects module.
    // Until the look exists (or on a cyborg without one) the player says
    // once that there is nothing to turn.
    const eng::TypeInfo* type = world().registry().find(kHeadLookType);
    eng::Component* look = type && type->find ? type->find(cyborg) : nullptr;
    if (look) {
        look->setEnabled(on);
        return;
    }
    if (saidNoHeadLook_) return;
    saidNoHeadLook_ = true;
    log().info(std::string("Salud:: cyborg '") + cyborg.name() + "' has no " + kHeadLookType +
               (type ? "" : " (no such component is registered)") + "; its head does not turn");
}

void Salud::onTriggerEnter(eng::Collider& other) {
    eng::GameObject& o = other.gameObject();
    tengoMask = playerlinks::maskWorn();
    if (o.compareTag("playerOutside")) enSeguridad = false;
    if (o.compareTag("Cyborg")) setHeadLook(o, true);
    if (o.compareTag("GasToxico") && !tengoMask) {
        if (ControlPlayer* player = controlador.get()) {
            player->intoxik = true;
            player->m_WalkSpeedStanding = kGasWalkStanding;
            player->m_WalkSpeedCrouching = kGasWalkCrouching;
        }
        playerlinks::toxicated(director());
    }
    if (o.compareTag("playerInside")) enSeguridad = true;
    if (o.compareTag("NoBateri")) {
        message("needPlutonio");
        log().info("saliendo de base");
    }
    if (o.compareTag("Zonabomba")) message("bombaHere");
    if (o.compareTag("Robot") && !chocado && choco != 1) bumpRobot(o);
}

void Salud::onTriggerStay(eng::Collider& other) {
    eng::GameObject& o = other.gameObject();
    if (o.name() == "guarida") oculto = true;
    if (o.compareTag("NoBateri")) message("needPlutonio");
    if (o.compareTag("Zonabomba")) message("bombaHere");
}

void Salud::onTriggerExit(eng::Collider& other) {
    eng::GameObject& o = other.gameObject();
    if (o.name() == "guarida") oculto = false;
    if (o.compareTag("Cyborg")) setHeadLook(o, false);
    if (o.compareTag("NoBateri")) message("needPlutonio");
}

void Salud::bumpRobot(eng::GameObject& robot) {
    if (!playerlinks::bumpRobot(robot))
        log().warning("Salud:: robot " + robot.name() + " has no BasicAI");
    const eng::Vec3 back = transform().forward() * -kRobotPushBack;
    if (ControlPlayer* player = controlador.get(); player && player->controller())
        player->controller()->move(back);
    else if (auto* cc = getComponent<eng::CharacterController>())
        cc->move(back);
    if (partis) world().instantiate(partis.name, robot.transform().position(), eng::identityQuat());
    playerlinks::robotBumped(director(), robot);
    chocado = true;
}

}  // namespace corvalt
