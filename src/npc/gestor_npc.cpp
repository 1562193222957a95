#include "npc/gestor_npc.h"

#include "cinematics/simple_cam_controller.h"
#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/scene/world.h"
#include "game/game_gestor.h"
#include "game/ges_switch_lv.h"
#include "game/map_numbers.h"
#include "game/maps_table.h"
#include "game/saved_keys.h"
#include "interaction/interaction_manager.h"
#include "npc/dialogo_npc.h"
#include "player/keli_player.h"

namespace corvalt {

void GestorNPC::describe(eng::TypeBuilder<GestorNPC>& t) {
    t.field("Name", &GestorNPC::Name)
        .field("miHead", &GestorNPC::miHead)
        .field("animIdle", &GestorNPC::animIdle)
        .field("animSpeak", &GestorNPC::animSpeak)
        .field("animNo", &GestorNPC::animNo)
        .field("animYes", &GestorNPC::animYes)
        .field("NextStep", &GestorNPC::NextStep)
        .field("videoVisto", &GestorNPC::videoVisto)
        .field("dialogo", &GestorNPC::dialogo)
        .op("CheckMision", &GestorNPC::CheckMision)
        .op("IniciaMision", &GestorNPC::IniciaMision)
        .op("RechazaMision", &GestorNPC::RechazaMision)
        .op("CargaMapa", &GestorNPC::CargaMapa)
        .op("NpcMapa", &GestorNPC::NpcMapa)
        .op("Terminus1", &GestorNPC::Terminus1)
        .op("SoloPista", &GestorNPC::SoloPista)
        .op("FraseRandom", &GestorNPC::FraseRandom)
        .op("FraseRandom2", &GestorNPC::FraseRandom2)
        .op("SetAntidoto", &GestorNPC::SetAntidoto);
}

void GestorNPC::awake() {
    anim_ = gameObject().getComponent<eng::Animator>();
    box_ = gameObject().getComponent<eng::Collider>();
}

void GestorNPC::onEnable() { startSequence("RandomInit", randomInit()); }

// ---- small helpers ----------------------------------------------------------------

void GestorNPC::say(const std::string& key) {
    if (GameGestor* director = GameGestor::Instance)
        director->SacaTexto(key);
    else
        log().warning("GestorNPC:: no director to say '" + key + "'");
}

void GestorNPC::facePlayer() {
    const eng::GameObject* player = findPlayerObject(world());
    if (!player) return;
    eng::Vec3 target = player->transform().position();
    target.y = transform().position().y;
    if (eng::horizontalDistance(target, transform().position()) > 1e-3f) transform().lookAt(target);
}

void GestorNPC::lookAtMe() {
    SimpleCamController* cam = SimpleCamController::Instance;
    if (!cam) return;
    eng::GameObject* head = miHead.get();
    cam->LookNPC(head ? head : &gameObject());
}

void GestorNPC::setUsable(bool on) {
    if (box_) box_->setEnabled(on);
}

void GestorNPC::fadeTo(const std::string& state, float seconds) {
    if (anim_ && !state.empty()) anim_->crossFadeInFixedTime(state, seconds);
}

static void canLook(bool on) {
    if (SimpleCamController* cam = SimpleCamController::Instance) cam->canLook = on;
}

static void endCutscene() {
    if (InteractionManagerScript* im = InteractionManagerScript::Instance) im->EndCutscene(false);
}

// ---- the talks ------------------------------------------------------------------------

void GestorNPC::CheckMision() {
    facePlayer();
    startSequence("DamneCtrl", damneCtrl());
    lookAtMe();
    setUsable(false);
    fadeTo(animSpeak, kFade);
    GesSwitchLV* sw = GesSwitchLV::Instance;
    if (!sw) {
        log().warning("GestorNPC:: no level switcher; the run's progress is unknown, only a hint is given");
        say("npcHint7");
        startSequence("Reactiva", reactiva());
        return;
    }
    if (sw->doMision) {
        say("HariQueMs3");
        if (DialogoNPC* window = dialogo.get())
            window->Pregunta(this, "uiMissionOffer");
        else
            log().error("GestorNPC:: '" + gameObject().name() + "' has no dialogo; the mission offer cannot be answered");
        return;
    }
    // Later lines replace earlier ones on the message line.
    if (!sw->kernHunter) say("npcHint7");
    if (sw->kernHunter && !sw->kernPeste) say("npcHint1");
    if (sw->kernPeste) {
        say("lastComander");
        sw->NuevoFinal = true;
    }
    if (sw->kernBosSmi && !videoVisto) {
        videoVisto = true;
        if (GameGestor* director = GameGestor::Instance) director->superFin();
    }
    if (videoVisto) {
        SoloPista("end1msg7");
        return;
    }
    // The commander stays usable after a talk (nothing else gives his
    // collider back).
    startSequence("Reactiva", reactiva());
}

void GestorNPC::IniciaMision() {
    if (DialogoNPC* window = dialogo.get()) window->Cierra();
    fadeTo(animYes, kFade);
    // The mission is played on the hard setting: this replaces the
    // player's own choice for good.
    SavedKeys saved(world());
    saved.set(keys::Dificil, 2);
    saved.save();
    CargaMapa(MapsTable::of(world()).sceneOf(maps::kFood));
    startSequence("Reactiva", reactiva());
}

void GestorNPC::RechazaMision() {
    fadeTo(animNo, kFade);
    endCutscene();
    canLook(true);
    startSequence("Reactiva", reactiva());
}

void GestorNPC::CargaMapa(const std::string& escena) {
    GesSwitchLV* sw = GesSwitchLV::Instance;
    if (!sw) {
        log().warning("GestorNPC:: no level switcher; '" + escena + "' is not loaded");
        return;
    }
    if (!world().hasScene(escena)) {
        // The food station is not in the game yet: the mission waits for it.
        log().warning("GestorNPC:: the mission waits for its station; scene '" + escena + "' is not in the game yet");
        say("missionWaits");
        endCutscene();
        canLook(true);
        return;
    }
    sw->capturado = false;
    sw->LanzaMapa(escena);
}

void GestorNPC::NpcMapa(int Siguiente) {
    facePlayer();
    lookAtMe();
    setUsable(false);
    NextStep = Siguiente;
    const GesSwitchLV* sw = GesSwitchLV::Instance;
    if (sw && sw->doMision) {
        say("speakHari");
        startSequence("Reactiva", reactiva());
        canLook(true);
        return;
    }
    GameGestor* director = GameGestor::Instance;
    if (director) director->NoMiraNoMueve();
    say("wantTravel");
    fadeTo(animSpeak, kFade);
    startSequence("AbreMapa", abreMapa(0.2f));
}

void GestorNPC::Terminus1() {
    lookAtMe();
    if (GameGestor* director = GameGestor::Instance) director->NoMiraNoMueve();
    fadeTo(animSpeak, 0.5f);
    setUsable(false);
    startSequence("NextFrase", nextFrase());
}

void GestorNPC::SoloPista(const std::string& pista) {
    say(pista);
    startSequence("Reactiva", reactiva());
}

void GestorNPC::FraseRandom() {
    static const char* const kLines[] = {"npcHint4", "npcHint1", "npcHint1", "npcHint3", "npcHint4"};
    say(kLines[world().random().range(0, 5)]);
    startSequence("Reactiva", reactiva());
}

void GestorNPC::FraseRandom2() {
    static const char* const kLines[] = {"npcHint7", "npcHint8", "npcHin9", "npcHint01", "npcClue1"};
    say(kLines[world().random().range(0, 5)]);
    startSequence("Reactiva", reactiva());
}

void GestorNPC::SetAntidoto() {
    if (GesSwitchLV* sw = GesSwitchLV::Instance) sw->antidoto = true;
}

// ---- timed sequences ---------------------------------------------------------------------

eng::Sequence GestorNPC::reactiva() {
    co_await eng::wait(kReactivaSeconds);
    setUsable(true);
    fadeTo(animIdle, kFade);
}

eng::Sequence GestorNPC::randomInit() {
    co_await eng::wait(world().random().range(0.2f, 4.4f));
    if (anim_ && !animIdle.empty()) anim_->play(animIdle);
}

eng::Sequence GestorNPC::damneCtrl() {
    co_await eng::wait(kDamneSeconds);
    endCutscene();
    canLook(true);
    fadeTo(animIdle, kFade);
}

eng::Sequence GestorNPC::abreMapa(float delay) {
    co_await eng::wait(delay);
    co_await eng::wait(1.0f);
    if (GameGestor* director = GameGestor::Instance) director->PonMapa(true);
    startSequence("Reactiva", reactiva());
}

eng::Sequence GestorNPC::nextFrase() {
    say("npcTerminus");
    co_await eng::wait(2.0f);
    say("npcTerminus2");
    co_await eng::wait(2.0f);
    setUsable(true);
    co_await eng::wait(2.0f);
    GameGestor* director = GameGestor::Instance;
    if (director) director->LimpiaPistas();
    fadeTo(animIdle, 0.5f);
    if (director) director->MenuBotonesAct(true);
    endCutscene();
    canLook(true);
}

}  // namespace corvalt
