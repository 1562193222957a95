/*
 * Runs a character's talks. A talk typically turns the camera to him, switches his collider off,
 * fades to the speaking animation and says a line; named timed sequences later give back the
 * collider, the idle animation and the player's control. A mission offer goes from CheckMision to
 * the dialogue window and returns as IniciaMision or RechazaMision. The director, the run's flags,
 * the camera and travel are all reached through npclinks.
 */
#include "npc/gestor_npc.h"

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/scene/world.h"
#include "npc/dialogo_npc.h"
#include "npc/npc_links.h"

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
    // Either may be absent; the helpers below check before using them.
    anim_ = gameObject().getComponent<eng::Animator>();
    box_ = gameObject().getComponent<eng::Collider>();
}

void GestorNPC::onEnable() { startSequence("RandomInit", randomInit()); }

// ---- small helpers ----------------------------------------------------------------

void GestorNPC::say(const std::string& key) {
    if (!npclinks::say(key)) log().warning("GestorNPC:: no director to say '" + key + "'");
}

void GestorNPC::facePlayer() {
    const eng::GameObject* player = npclinks::playerObject(world());
    if (!player) return;
    eng::Vec3 target = player->transform().position();
    // The target is brought to his own height so that he turns upright instead of tilting towards
    // the player.
    target.y = transform().position().y;
    // When the two stand on the same spot there is no direction to look in, so he keeps his
    // heading.
    if (eng::horizontalDistance(target, transform().position()) > 1e-3f) transform().lookAt(target);
}

void GestorNPC::lookAtMe() {
    eng::GameObject* head = miHead.get();
    npclinks::cameraLookAt(head ? head : &gameObject());
}

void GestorNPC::setUsable(bool on) {
    if (box_) box_->setEnabled(on);
}

void GestorNPC::fadeTo(const std::string& state, float seconds) {
    if (anim_ && !state.empty()) anim_->crossFadeInFixedTime(state, seconds);
}

void GestorNPC::playIdle() {
    if (anim_ && !animIdle.empty()) anim_->play(animIdle);
}

static void canLook(bool on) { npclinks::cameraLook(on); }

static void endCutscene() { npclinks::endCutscene(); }

// ---- the talks ------------------------------------------------------------------------

void GestorNPC::CheckMision() {
    facePlayer();
    // Started before the branches below, so the cutscene ends and the look returns after
    // kDamneSeconds whichever line is said.
    startSequence("DamneCtrl", damneCtrl());
    lookAtMe();
    // Off while he talks. The hint paths bring it back through Reactiva; with a mission offer open
    // it stays off until the answer does so.
    setUsable(false);
    fadeTo(animSpeak, kFade);
    const npclinks::RunFlags run = npclinks::runFlags();
    if (!run.known) {
        log().warning("GestorNPC:: no level switcher; the run's progress is unknown, only a hint is given");
        say("npcHint7");
        startSequence("Reactiva", reactiva());
        return;
    }
    if (run.doMision) {
        say("HariQueMs3");
        if (DialogoNPC* window = dialogo.get())
            window->Pregunta(this, "uiMissionOffer");
        else
            log().error("GestorNPC:: '" + gameObject().name() + "' has no dialogo; the mission offer cannot be answered");
        return;
    }
    // Later lines replace earlier ones on the message line.
    if (!run.kernHunter) say("npcHint7");
    // With neither flag the line is npcHint7, and with kernHunter alone npcHint1. kernPeste gives
    // lastComander however kernHunter stands.
    if (run.kernHunter && !run.kernPeste) say("npcHint1");
    if (run.kernPeste) {
        say("lastComander");
        npclinks::markNewEnding();
    }
    if (run.kernBosSmi && !videoVisto) {
        // Set before the ending is played, so later talks with him do not start it again.
        videoVisto = true;
        npclinks::playEnding();
    }
    // Also taken in the very talk that starts the ending. SoloPista starts Reactiva itself, hence
    // the return.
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
    npclinks::saveHardSetting(world());
    // CargaMapa can refuse and return, so Reactiva is started regardless and he can be spoken to
    // again.
    CargaMapa(npclinks::foodStation(world()));
    startSequence("Reactiva", reactiva());
}

void GestorNPC::RechazaMision() {
    fadeTo(animNo, kFade);
    endCutscene();
    canLook(true);
    startSequence("Reactiva", reactiva());
}

void GestorNPC::CargaMapa(const std::string& escena) {
    if (!npclinks::runFlags().known) {
        log().warning("GestorNPC:: no level switcher; '" + escena + "' is not loaded");
        return;
    }
    if (!world().hasScene(escena)) {
        // The food station is not in the game yet: the mission waits for it.
        log().warning("GestorNPC:: the mission waits for its station; scene '" + escena + "' is not in the game yet");
        say("missionWaits");
        // No travel follows, so the player's control has to be given back here.
        endCutscene();
        canLook(true);
        return;
    }
    npclinks::travel(escena);
}

void GestorNPC::NpcMapa(int Siguiente) {
    facePlayer();
    lookAtMe();
    setUsable(false);
    NextStep = Siguiente;
    // In mission mode the map stays shut. The player has not been held at this point, so only the
    // look is given back.
    if (npclinks::runFlags().doMision) {
        say("speakHari");
        startSequence("Reactiva", reactiva());
        canLook(true);
        return;
    }
    npclinks::holdPlayer();
    say("wantTravel");
    fadeTo(animSpeak, kFade);
    startSequence("AbreMapa", abreMapa(0.2f));
}

// Does not use Reactiva: nextFrase gives back the collider and the player itself.
void GestorNPC::Terminus1() {
    lookAtMe();
    npclinks::holdPlayer();
    fadeTo(animSpeak, 0.5f);
    setUsable(false);
    startSequence("NextFrase", nextFrase());
}

void GestorNPC::SoloPista(const std::string& pista) {
    say(pista);
    startSequence("Reactiva", reactiva());
}

void GestorNPC::FraseRandom() {
    // npcHint4 and npcHint1 stand twice, which makes them likelier than npcHint3. The 5 in the
    // draw below must follow the table's length.
    static const char* const kLines[] = {"npcHint4", "npcHint1", "npcHint1", "npcHint3", "npcHint4"};
    say(kLines[world().random().range(0, 5)]);
    startSequence("Reactiva", reactiva());
}

void GestorNPC::FraseRandom2() {
    static const char* const kLines[] = {"npcHint7", "npcHint8", "npcHin9", "npcHint01", "npcClue1"};
    say(kLines[world().random().range(0, 5)]);
    startSequence("Reactiva", reactiva());
}

void GestorNPC::SetAntidoto() { npclinks::markAntidote(); }

// ---- timed sequences ---------------------------------------------------------------------

eng::Sequence GestorNPC::reactiva() {
    co_await eng::wait(kReactivaSeconds);
    setUsable(true);
    fadeTo(animIdle, kFade);
}

eng::Sequence GestorNPC::randomInit() {
    // The random delay keeps characters enabled together from starting their idle animation in
    // step.
    co_await eng::wait(world().random().range(0.2f, 4.4f));
    playIdle();
}

eng::Sequence GestorNPC::damneCtrl() {
    co_await eng::wait(kDamneSeconds);
    endCutscene();
    canLook(true);
    fadeTo(animIdle, kFade);
}

eng::Sequence GestorNPC::abreMapa(float delay) {
    co_await eng::wait(delay);
    // Added to the caller's delay: with the 0.2 s from NpcMapa the map opens after 1.2 s.
    co_await eng::wait(1.0f);
    npclinks::openMap();
    startSequence("Reactiva", reactiva());
}

// The second line comes at 2 s, he is usable again at 4 s, and at 6 s the hints are cleared and
// the player is let go.
eng::Sequence GestorNPC::nextFrase() {
    say("npcTerminus");
    co_await eng::wait(2.0f);
    say("npcTerminus2");
    co_await eng::wait(2.0f);
    setUsable(true);
    co_await eng::wait(2.0f);
    npclinks::clearHints();
    fadeTo(animIdle, 0.5f);
    npclinks::hudControls(true);
    endCutscene();
    canLook(true);
}

}  // namespace corvalt
