/*
 * Carries the hunters' requests to the rest of the game: run flags, the director, the player's
 * health and control, the camera, sounds and the food mission. The singletons are looked up again
 * at each call and not kept, so they may appear or vanish between calls. When one is absent,
 * queries fall back to false, zero, null or a search, and commands do nothing beyond their log
 * line. Enemy code can therefore call these functions without testing for the singletons itself.
 */
#include "enemies/enemy_links.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/game_gestor.h"
#include "game/ges_switch_lv.h"
#include "audio/sound_manager.h"
#include "cinematics/simple_cam_controller.h"
#include "engine/render/components.h"
#include "game/saved_keys.h"
#include "missions/ges_food_mision.h"
#include "player/control_player.h"
#include "player/keli_player.h"
#include "player/salud.h"
#include "ui/ui_effects.h"

namespace corvalt::hunters {

namespace {

// Gives the address of the switcher's field, so runFlag and setRunFlag share one mapping. A new
// RunFlag needs a case here; without it the null at the end makes reads come back false and writes
// vanish.
bool* flagOf(GesSwitchLV& s, RunFlag flag) {
    switch (flag) {
        case RunFlag::huntDead:
            return &s.huntDead;
        case RunFlag::bossDead:
            return &s.bossDead;
        case RunFlag::closeBoss:
            return &s.closeBoss;
        case RunFlag::lureInPose:
            return &s.lureInPose;
        case RunFlag::lureDoll:
            return &s.lureDoll;
        case RunFlag::arcoListo:
            return &s.arcoListo;
        case RunFlag::kernPeste:
            return &s.kernPeste;
        case RunFlag::kernBosSmi:
            return &s.kernBosSmi;
        case RunFlag::doMision:
            return &s.doMision;
    }
    return nullptr;
}

}  // namespace

// Without a level switcher (a scene played on its own) every flag reads clear.
bool runFlag(eng::World& /*world*/, RunFlag flag) {
    GesSwitchLV* s = GesSwitchLV::Instance;
    bool* f = s ? flagOf(*s, flag) : nullptr;
    return f && *f;
}

void setRunFlag(eng::World& /*world*/, RunFlag flag, bool on) {
    GesSwitchLV* s = GesSwitchLV::Instance;
    // Without a switcher the write is dropped, so a later runFlag still reads false.
    if (bool* f = s ? flagOf(*s, flag) : nullptr) *f = on;
}

int mapaCarga(eng::World& /*world*/) {
    GesSwitchLV* s = GesSwitchLV::Instance;
    // Zero stands for no switcher, and callers compare the result with map numbers such as
    // maps::kFood.
    return s ? s->mapaCarga : 0;
}

eng::GameObject* playerObject(eng::World& world) {
    // The director's own reference is preferred; the search through the world runs only when there
    // is no director or its elPlayer is empty.
    if (GameGestor* g = GameGestor::Instance; g && g->elPlayer) return g->elPlayer.get();
    return findPlayerObject(world);
}

void chaseMusic(eng::World& /*world*/, bool on) {
    if (GameGestor* g = GameGestor::Instance) g->CambioAudio(on);
}

UIEffects* blackFader(eng::World& /*world*/) {
    GameGestor* g = GameGestor::Instance;
    return g ? g->FadeBackBlack.get() : nullptr;
}

bool gameFinished(eng::World& /*world*/) {
    GameGestor* g = GameGestor::Instance;
    // With no director the game counts as unfinished, so ComunFinKill goes on to give the crouch
    // back.
    return g && g->Devuelfin();
}

// The hunters write the director's flag; the AI manager's is the bosses'.
void setHidingAllowed(eng::World& /*world*/, bool allowed) {
    if (GameGestor* g = GameGestor::Instance) g->mePuedoEsconde = allowed;
}

bool hunterChasing(eng::World& /*world*/) {
    const GameGestor* g = GameGestor::Instance;
    // Reads the flag that setHidingAllowed writes, inverted: after setHidingAllowed(false) this
    // returns true. There is one flag for all hunters, so the last write decides, whichever enemy
    // made it. With no director it returns false.
    return g && !g->mePuedoEsconde;
}

int savedDifficulty(eng::World& world) { return SavedKeys(world).get(keys::Dificil); }

void blackFadeIn(eng::World& world) {
    if (UIEffects* fade = blackFader(world)) fade->DoFadeIn();
}

eng::Ref<Salud> healthOf(eng::GameObject& player) { return player.getComponent<Salud>(); }

eng::Ref<ControlPlayer> controlOf(eng::GameObject& player) { return player.getComponent<ControlPlayer>(); }

void prepareForCatch(const eng::Ref<Salud>& health) {
    // EmpiezaKill calls this as the catch begins, while capture is left to ComunFinKill at the end
    // of the scene. The order matters, since MueroRestart must not come before the scene has
    // played.
    if (Salud* s = health.get()) s->TakeDamage();
}

void capture(const eng::Ref<Salud>& health) {
    if (Salud* s = health.get()) s->MueroRestart();
}

void dynamiteOver(const eng::Ref<Salud>& health) {
    if (Salud* s = health.get()) s->dynamiteOver();
}

bool crouching(const eng::Ref<ControlPlayer>& control) { return control && control->isCrouching; }

void crouchBack(const eng::Ref<ControlPlayer>& control) {
    if (ControlPlayer* c = control.get()) c->enableCrouch();
}

eng::GameObject* headOf(eng::GameObject* player) {
    // Null comes back for a missing player, a player without KeliPlayer or an empty head
    // reference, so the caller has one test to make.
    const KeliPlayer* body = player ? player->getComponent<KeliPlayer>() : nullptr;
    return body ? body->head.get() : nullptr;
}

eng::GameObject* cameraObject() {
    SimpleCamController* cam = SimpleCamController::instance();
    return cam ? &cam->gameObject() : nullptr;
}

void cameraToMount(eng::GameObject* mount) {
    if (SimpleCamController* cam = SimpleCamController::instance()) cam->LookHunter(false, nullptr, mount);
}

void cameraToTempo() {
    if (SimpleCamController* cam = SimpleCamController::instance()) cam->LookTempo2();
}

void cameraBackFromMount() {
    if (SimpleCamController* cam = SimpleCamController::instance()) cam->FinSeqhunter();
}

void cameraAfterKill() {
    if (SimpleCamController* rig = SimpleCamController::instance())
        if (eng::Camera* cam = rig->camera()) {
            // Fixed values are written, not the ones in use before the kill, so a different field
            // of view or near plane set earlier is lost here.
            cam->fieldOfView = 60.0f;
            cam->nearClipPlane = 0.1f;
        }
}

void tremor() {
    if (SimpleCamController* cam = SimpleCamController::instance()) cam->DemoraDos();
}

void cue(eng::World& world, const std::string& name) { SoundManager::play(world, name); }

void cueAt(eng::World& world, const std::string& name, eng::GameObject& at, float volume) {
    SoundManager::playAt(world, name, at, volume);
}

void hideFoodCountdown(eng::World& world) {
    // Logged before the mission is looked up, so the line appears even when no mission is running
    // and nothing gets hidden.
    world.log().info("EnemyAI:: the food mission's countdown is hidden");
    if (GesFoodMision* mission = GesFoodMision::current()) mission->EscondeContador();
}

void foodMissionLost(eng::World& world) {
    world.log().info("EnemyAI:: the food mission is lost (FinGame false)");
    if (GesFoodMision* mission = GesFoodMision::current()) mission->FinGame(false);
}

}  // namespace corvalt::hunters
