#pragma once
// GameGestor: the per-scene director of a playing map. It owns the night
// (the lives shown as clock times) and decides after every capture whether
// the night restarts, the one-more offer opens or the run is over; it shows
// the one-line messages every other component asks for by localization key;
// it brackets cinematics and short cutscenes; it runs the deaths that are
// not enemy catches (fall, gas, sleep spray, robot bump) and switches the
// music between the map's playlist clip and the chase clip.
//
// It keeps nothing across scenes: the life count, the continue and the
// capture flags live on the level switcher, which it reads and writes.
//
// The offers go through the level's AdsGestion (misAds); the state-machine
// bosses and the food mission through the game's seam (game_links). The
// shooting boss, the rating prompt and the Terminus panel are plain object
// references here; what they would be asked to do is logged (see the module
// page).

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/level/codecs.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/single_instance.h"

namespace eng {
class Camera;
class Canvas;
class Text;
class TextMesh;
}  // namespace eng
namespace corvalt {
class SimpleCamController;
class GesTimeLine;
class GesSwitchLV;
class PlayerStart;
class AdsGestion;
}  // namespace corvalt
class GestorCutScn;
class UIEffects;

class GameGestor : public eng::Component, public eng::SingleInstance<GameGestor> {
public:
    static void describe(eng::TypeBuilder<GameGestor>& t);

    static constexpr float kMessageSeconds = 8.2f;
    static constexpr int kPlayerLayer = 10;
    static constexpr int kGameOverCinematic = 14;
    static constexpr int kFinalCinematic = 13;
    static constexpr int kRatCinematic = 15;

    // The clock time of a life count: 1 "22:10", 2 "23:11", 3 "00:12";
    // empty for any other count (the hour does not change).
    static std::string horaDeVida(int vidas);

    void awake() override;
    void start() override;

    // ---- on-screen messages ------------------------------------------------
    // A message by localization key, shown for 8.2 seconds.
    void SacaTexto(const std::string& key);
    // The day line shows the text of `key` (the player's hypnosis says so).
    void SacaEstado(const std::string& key) { setDayLine(translate(key)); }
    // A ready-made text; the video button is left alone.
    void SacaTextoLimpio(const std::string& text);
    // A message by key plus the fixed day line "<msgLive> -> 22:15".
    void SacaTxTCaptura(const std::string& key);
    // The stun message with the first boss's stun seconds.
    void SacaTextoCount();
    // Clears the message, its background and the day line at once.
    void LimpiaPistas();

    // ---- lives, night, continue, game over ------------------------------------
    void CalculaVidas();
    void MuertoSewer();
    void CapturHerido(bool captur);
    void Muerto();
    void GetOneMore();
    void SiQuiereVideo();
    void NoQuiereVideo();
    void ContinuaVida();
    void GameOver();
    void FinalProvisional();
    void VeteNoJuega();
    bool Devuelfin() const { return gameOver; }
    void StartParty();
    void InicioSecuenciaGame();

    // ---- cinematic mode -------------------------------------------------------
    void CineEscena(int n);
    void prevCinematica();
    void ComunFin();
    void MueveDeNuevoBoses();
    void activaSkipe();
    void SaltarCinema();
    void IniciCutScn();
    void FinCutScene();

    // ---- HUD helpers -------------------------------------------------------------
    void NoMiraNoMueve();
    void MenuBotonesAct(bool on);
    void MostrarBotonesInterfaz(bool on);
    void btnEscondido(bool on);
    void MuerePlayerHideBtn();

    // ---- music ---------------------------------------------------------------------
    void CambioAudio(bool persiguiendo);

    // ---- deaths that are not catches -----------------------------------------------
    void DeadCaida();
    void Toxicando();
    void SleepMe();
    void ChocaRobot(eng::GameObject* robot);

    // ---- boss variants and boss events -----------------------------------------------
    void CheckTempo();
    void CheckTempoWater();
    void RotoReloj();
    void Deetonado();
    void AIDardo();
    void kerPeste();
    void kerHunter();
    void kerBoss();
    void SubeMision(int nivel);
    void EscenaNoSkip(int n);

    // ---- endings ---------------------------------------------------------------------
    void superFin();
    void FinalTotalYa();
    void ActivaTodoEnd();

    // ---- radar, hint videos, offers, rating, pause ---------------------------------------
    void MetodoRadar(float metros);
    void QuitaRadar();
    void ActivaVntVideo();
    void QuitaVideos();
    void BajaCvMenu();
    void PideBalas();
    void SacaRate();
    void QuitaRate();
    void Rateanos();
    void PauseGame();
    void ResumeGame();
    void SeMueve();
    void MiraCamEsteBoss(eng::GameObject* boss, eng::GameObject* pos);

    // ---- map screen -----------------------------------------------------------------------
    // Shows or hides the station panel (the story hides stations).
    void PonMapa(bool show);
    // A station button: the current map closes the panel; a station not in
    // the game yet is refused with a message; any other starts the travel.
    void QueMapa(int nivel);
    // The travel message, the player held, and two seconds later the load.
    void CineViaje();
    // Carries the held tool and loads mapaNext's station; a number without
    // a station loads nothing and lets the player go.
    void VamosMapa();

    // ---- lure, rat bomb ----------------------------------------------------------------------
    // The state-machine bosses on the lure's floor, patrolling or standing, go to look at it.
    void LureToEnemy(eng::Vec3 pos);
    // The rat's remote control button ("DameRata") shown or hidden, and
    // whether the rat may be taken over.
    void ActivaCtrlBoton(bool on);
    // The player steers the rat: his view and HUD held, the rat stick shown.
    void ActivaCtrlRat();
    // Back to the player: the rat stays where it is, to be taken over again.
    void NoCtrlRata();
    // The rat blows up; the player is let go about 8 s later.
    void ExplotaRata();
    // The cage set on its spot: the rat video behind a black screen.
    void videoRata();

    // What the level switcher tells the director on an arrival: the map now
    // played and the music of its gameplay.
    void setMapaNow(int map) { mapaNow = map; }
    void setMusica(const std::string& id) { idGamePlay = id; }

    // ---- state ---------------------------------------------------------------------------
    int mapaNow = 0;
    int mapaNext = 0;
    int facil = 0;
    bool gameOver = false;
    bool enCinematica = false;
    std::string queHora = "22:10";
    float timeFade = 4.5f;
    std::string idGamePlay;
    bool suenaGamePlay = true;
    int relojesRotos = 0;
    int carta4 = 0;
    bool bossDerrotado = false;  // the shooting boss has fallen for good
    bool mePuedoEsconde = true;   // cleared while a hunter runs after the player
    bool puedoCtrlRat = false;
    bool ctrlRata = false;  // the player steers the rat now
    bool puedeInvestigar = false;  // a throw has made a noise enemies may investigate
    void PermiteInvestigar() { puedeInvestigar = true; }

    // ---- scene-set references ---------------------------------------------------------------
    std::vector<eng::Ref<eng::TextMesh>> horas;
    eng::Ref<eng::Text> diaEmpezado;        // the day line
    eng::Ref<eng::Text> pistas;             // the message line
    eng::Ref<eng::GameObject> pistasFondo;  // its background
    eng::Ref<UIEffects> FadeBackBlack;
    eng::Ref<UIEffects> cinemaFondo;
    eng::Ref<eng::Canvas> CVMenu;
    eng::Ref<corvalt::SimpleCamController> miCamara;
    eng::Ref<corvalt::GesTimeLine> camTrailer;
    eng::Ref<eng::Camera> pickupCamera;
    eng::Ref<eng::GameObject> windowAviso;
    eng::Ref<eng::GameObject> botonSkip;
    eng::Ref<eng::GameObject> botonAMenu;
    eng::Ref<eng::GameObject> botonRate;
    eng::Ref<eng::GameObject> finalCanvaS;
    eng::Ref<eng::GameObject> vtnPistas;
    eng::Ref<eng::Text> distanciaItem;      // the radar text
    eng::Ref<eng::GameObject> elPlayer;
    eng::Ref<corvalt::PlayerStart> miInicio;
    eng::Ref<eng::GameObject> StBoss1;
    eng::Ref<eng::GameObject> StBoss2;
    eng::Ref<eng::GameObject> StBoss3;
    eng::Ref<eng::GameObject> StDrTempo;
    eng::Ref<eng::GameObject> Boss1;        // the active one of StBoss1 / StBoss2
    eng::Ref<eng::GameObject> DrTempo;
    eng::Ref<eng::GameObject> misAds;
    eng::Ref<eng::GameObject> miRAte;
    eng::Ref<eng::GameObject> miterminus;
    eng::Ref<GestorCutScn> cutScMapa;
    // the map screen
    eng::Ref<eng::GameObject> mmapa;
    eng::Ref<eng::GameObject> btnRossen;
    eng::Ref<eng::GameObject> btnTermin;
    eng::Ref<eng::GameObject> btnGaia;
    eng::Ref<eng::GameObject> btnAtlantis;
    // the rat bomb
    eng::Ref<eng::GameObject> Rata;
    eng::Ref<eng::GameObject> JoyRata;
    eng::TemplateRef ExploRata;
    eng::Ref<eng::GameObject> btnExploder;

    // ---- HUD controls, found by name under the HUD canvas at start ---------------------------
    eng::Ref<eng::Canvas> CVControles;
    eng::Ref<eng::GameObject> btnSentar;    // "Crouch"
    eng::Ref<eng::GameObject> btnCoger;     // "InteractHint"
    eng::Ref<eng::GameObject> btnMenu;      // "Menu"
    eng::Ref<eng::GameObject> btnTirar;     // "DropHint"
    eng::Ref<eng::GameObject> btnEsconder;  // "Exit"
    eng::Ref<eng::GameObject> btnVideo;     // "Videos"
    eng::Ref<eng::GameObject> btnLanzaRat;  // "DameRata"

private:
    std::string translate(const std::string& key) const;
    void showMessage(const std::string& text, bool hideVideoButton);
    void setDayLine(const std::string& text);
    // Traces a message asked for; false (traced as held back) while the
    // one-more window is open, whose question is the only text then.
    bool announce(const std::string& key, const std::string& text);
    bool offerOpen() const;
    // The skip button off, and a pending show of it (activaSkipe) dropped.
    void hideSkip();
    void travel(int map);  // through the switcher, by map number
    void suspendPlayer();
    void setFog(bool on);
    void setCameraLook(bool on);
    void setVideoButton(bool on);
    corvalt::SimpleCamController* camera() const;
    corvalt::GesSwitchLV* switcher() const;
    corvalt::AdsGestion* offers() const;
    eng::Sequence QuitaTexto();
    eng::Sequence viajeSequence();
    // End of a cutscene-like hold: look and interaction back, and the HUD.
    void releasePlayer(bool withHud);
    eng::Sequence startPartySequence();
    eng::Sequence activaSkipeSequence();
    eng::Sequence fallSequence(bool countInPlace);
    eng::Sequence toxicSequence();
    eng::Sequence sleepSequence();
    eng::Sequence robotSequence(eng::Ref<eng::GameObject> robot);
    eng::Sequence ratExplosion();

    mutable bool warnedNoSwitcher_ = false;
};
