// The night: lives as clock times, the (re)start of a night, the one-more
// offer, the game over, cinematic mode, short cutscenes and the endings.

#include "cinematics/simple_cam_controller.h"
#include "engine/audio/audio.h"
#include "engine/core/trace.h"
#include "engine/render/components.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/game_gestor.h"
#include "game/game_links.h"
#include "game/ges_switch_lv.h"
#include "game/ges_time_line.h"
#include "game/gestor_cut_scn.h"
#include "game/map_numbers.h"
#include "game/saved_keys.h"
#include "interaction/interaction_manager.h"
#include "player/keli_player.h"
#include "services/ads_gestion.h"
#include "ui/ui_effects.h"

using corvalt::GesSwitchLV;

namespace {

void show(eng::Ref<eng::GameObject>& object, bool on) {
    if (eng::GameObject* o = object.get()) o->setActive(on);
}

// Holds the black screen: opaque to opaque, so any fade under way stops.
void holdBlack(eng::Ref<UIEffects>& fade) {
    corvalt::gamelinks::fadeCustom(fade, 1.0f, 1.0f, 0.1f);
}

}  // namespace

// ---- lives ------------------------------------------------------------------

void GameGestor::CalculaVidas() {
    GesSwitchLV* sw = switcher();
    if (!sw) return;
    sw->vidasGlobal += 1;
    const std::string hora = horaDeVida(sw->vidasGlobal);
    if (!hora.empty()) queHora = hora;
    for (eng::Ref<eng::TextMesh>& clock : horas)
        if (eng::TextMesh* t = clock.get()) t->text = queHora;
    eng::trace(world().services(), "lives", std::to_string(sw->vidasGlobal) + " (" + queHora + ")");

    if (sw->continuado) {
        sw->sacaGameOver = true;
        if (mapaNow == corvalt::maps::kWeapon)
            GameOver();
        else
            travel(corvalt::maps::kWeapon);
    } else if (sw->vidasGlobal < 4 || sw->sacaGameOver) {
        StartParty();
    } else {
        GetOneMore();
    }
}

void GameGestor::MuertoSewer() { CalculaVidas(); }

void GameGestor::CapturHerido(bool captur) {
    if (GesSwitchLV* sw = GesSwitchLV::Instance) {
        const std::string hora = horaDeVida(sw->vidasGlobal);
        if (!hora.empty()) queHora = hora;
    }
    if (captur) {
        SacaTexto("msgCapture");
    } else {
        // Restarted, never doubled: one clear timer at a time.
        stopSequence("QuitaTexto");
        startSequence("QuitaTexto", QuitaTexto());
    }
    setDayLine(translate("msgLive") + " " + queHora);
}

void GameGestor::Muerto() {}

// ---- the night (re)start ---------------------------------------------------------

void GameGestor::StartParty() {
    // Every night (re)start follows a cinematic's end or a life counted in
    // place: a skip button still up would skip nothing while the screen
    // goes black and clears.
    hideSkip();
    stopSequence("StartParty");
    startSequence("StartParty", startPartySequence());
}

void GameGestor::InicioSecuenciaGame() {
    corvalt::gamelinks::fadeIn(FadeBackBlack);
    StartParty();
}

eng::Sequence GameGestor::startPartySequence() {
    co_await eng::wait(timeFade);
    corvalt::gamelinks::fadeCustom(FadeBackBlack, 1.0f, 0.0f, 2.0f);
    ComunFin();
    co_await eng::wait(0.4);

    // The bosses start the night on their rounds.
    const GesSwitchLV* sw = GesSwitchLV::Instance;
    if (eng::GameObject* boss = StBoss1.get()) {
        if (sw && sw->huntDead && mapaNow == corvalt::maps::kEnergy) {
            corvalt::gamelinks::hideDeadHunter(*boss);
        } else if (boss->activeInHierarchy() && corvalt::gamelinks::bossStartsOnPatrol(*boss)) {
            log().info("GameGestor:: StBoss1 a patrulla");
            corvalt::gamelinks::bossRestartPatrol(*boss);
        }
    }
    if (eng::GameObject* boss = StBoss2.get()) {
        if (boss->activeInHierarchy() && mapaNow != corvalt::maps::kWater) {
            log().info("GameGestor:: StBoss2 a patrulla");
            corvalt::gamelinks::bossRestartPatrol(*boss);
        } else {
            log().info("dejemos al boss aturdido");
            corvalt::gamelinks::bossToCinema(*boss);
        }
    }

    eng::GameObject* player = elPlayer.get();
    if (!player) player = corvalt::gamelinks::playerObject(world());
    if (player) player->setLayer(kPlayerLayer);
}

// ---- continue offer and game over -------------------------------------------------

void GameGestor::GetOneMore() {
    corvalt::gamelinks::fadeFromHere(FadeBackBlack, 1.0f, 0.2f);
    // The question stands alone: the night's message and day line go.
    LimpiaPistas();
    show(windowAviso, true);
    // The cinematic that counted this life has ended and no night start
    // follows to hide its skip button: it would sit over the window.
    hideSkip();
}

void GameGestor::SiQuiereVideo() {
    // The continue answers the one-more window: once it has closed (the
    // continue granted, or refused) a late call asks for nothing.
    if (!offerOpen()) {
        log().info("GameGestor:: SiQuiereVideo with no one-more window open; nothing is asked");
        return;
    }
    // The continue is an offer of the ad manager, granted at once: the
    // level's AdsGestion resumes time, closes the menu and calls ContinuaVida.
    if (corvalt::AdsGestion* ads = offers()) ads->ShowContinue();
}

void GameGestor::NoQuiereVideo() {
    show(windowAviso, false);
    if (GesSwitchLV* sw = switcher()) sw->sacaGameOver = true;
    if (mapaNow == corvalt::maps::kWeapon)
        GameOver();
    else
        travel(corvalt::maps::kWeapon);
}

void GameGestor::ContinuaVida() {
    holdBlack(FadeBackBlack);
    CambioAudio(false);
    show(windowAviso, false);
    if (GesSwitchLV* sw = switcher()) sw->continuado = true;
    InicioSecuenciaGame();
}

void GameGestor::GameOver() {
    hideSkip();
    // The boss that stages the game over waits at its second waypoint; a
    // missing one (or one without that waypoint) does not stop the game over.
    if (!corvalt::gamelinks::bossStagesGameOver(StBoss1.get())) log().info("GameGestor:: GameOver sin StBoss1");
    holdBlack(FadeBackBlack);
    if (eng::AudioCues* audio = world().services().audio) audio->playlistChange(idGamePlay);
    LimpiaPistas();
    NoMiraNoMueve();
    CineEscena(kGameOverCinematic);
}

void GameGestor::FinalProvisional() {
    holdBlack(FadeBackBlack);
    show(botonAMenu, true);
    gameOver = true;
}

void GameGestor::VeteNoJuega() { travel(corvalt::maps::kMenu); }

// ---- cinematic mode ----------------------------------------------------------------

void GameGestor::CineEscena(int n) {
    prevCinematica();
    if (corvalt::GesTimeLine* player = camTrailer.get()) {
        player->PonTrailer(n);
    } else {
        // Without a player the cinematic can never end: leave the mode again.
        log().error("GameGestor:: camTrailer is not set; cinematic " + std::to_string(n) + " cannot play.");
        ComunFin();
    }
}

void GameGestor::prevCinematica() {
    setCameraLook(false);
    if (eng::Text* radar = distanciaItem.get()) radar->gameObject().setActive(false);
    if (eng::Camera* cam = pickupCamera.get()) cam->setEnabled(false);
    LimpiaPistas();
    NoMiraNoMueve();
    enCinematica = true;
    if (facil == 3) setFog(false);
}

void GameGestor::ComunFin() {
    if (facil == 3) setFog(true);
    if (eng::Canvas* menu = CVMenu.get()) menu->setEnabled(true);
    MenuBotonesAct(true);
    enCinematica = false;
    if (eng::Camera* cam = pickupCamera.get()) cam->setEnabled(true);
    corvalt::gamelinks::cameraOn(camera());
    corvalt::gamelinks::cameraLook(camera(), true);
    MostrarBotonesInterfaz(true);
    MenuBotonesAct(true);
    hideSkip();
    corvalt::gamelinks::endCutscene();
}

void GameGestor::MueveDeNuevoBoses() { ComunFin(); }

void GameGestor::activaSkipe() { startSequence("activaSkipe", activaSkipeSequence()); }

eng::Sequence GameGestor::activaSkipeSequence() {
    co_await eng::wait(2.1);
    if (eng::Canvas* menu = CVMenu.get()) menu->setEnabled(true);
    show(botonSkip, true);
}

void GameGestor::hideSkip() {
    stopSequence("activaSkipe");
    show(botonSkip, false);
}

void GameGestor::SaltarCinema() {
    hideSkip();
    if (corvalt::GesTimeLine* player = camTrailer.get())
        player->FinCine();
    else
        log().error("GameGestor:: camTrailer is not set; nothing to skip.");
}

void GameGestor::IniciCutScn() {
    // The AI manager lets a cutscene start only while nobody chases the
    // player; a scene without one has nobody to chase him.
    if (!corvalt::gamelinks::mayHide()) return;
    MenuBotonesAct(false);
    suspendPlayer();
    setCameraLook(false);
}

void GameGestor::FinCutScene() {
    if (GestorCutScn* cut = cutScMapa.get()) cut->cutsceneHasPlayed = false;
    MenuBotonesAct(true);
    corvalt::gamelinks::endCutscene();
    setCameraLook(true);
}

// ---- endings -------------------------------------------------------------------------

void GameGestor::superFin() {
    corvalt::gamelinks::beginCutscene();
    LimpiaPistas();
    suspendPlayer();
    corvalt::gamelinks::fadeIn(FadeBackBlack);
    if (GesSwitchLV* sw = switcher()) sw->finCorpx = true;
    CineEscena(kFinalCinematic);
}

void GameGestor::FinalTotalYa() {
    holdBlack(FadeBackBlack);
    if (eng::GameObject* screen = finalCanvaS.get()) {
        if (eng::CanvasGroup* group = screen->getComponent<eng::CanvasGroup>()) group->alpha = 1.0f;
        screen->setActive(true);
    }
}

void GameGestor::ActivaTodoEnd() {
    show(botonAMenu, true);
    show(botonRate, true);
}
