// The director's lifecycle, its level-file description, the message line,
// the HUD helpers, music, radar, hint videos, pause, the map screen and
// the thin entry points of the lure and the rat bomb.

#include "game/game_gestor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cinematics/simple_cam_controller.h"
#include "engine/audio/audio.h"
#include "engine/core/trace.h"
#include "engine/loc/localisation.h"
#include "engine/render/components.h"
#include "engine/render/render_system.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/ges_switch_lv.h"
#include "game/ges_time_line.h"
#include "game/game_links.h"
#include "game/gestor_cut_scn.h"
#include "game/map_numbers.h"
#include "game/maps_table.h"
#include "game/saved_keys.h"
#include "player/keli_player.h"
#include "services/ads_gestion.h"
#include "ui/kel_hud.h"
#include "ui/ui_effects.h"

using corvalt::GesSwitchLV;
using corvalt::SimpleCamController;

// The strings are the names level files go by and the pointers are what they reach. A member can
// be renamed freely in code, but changing a string cuts off the levels that use it.
void GameGestor::describe(eng::TypeBuilder<GameGestor>& t) {
    // state
    t.field("mapaNow", &GameGestor::mapaNow)
        .field("mapaNext", &GameGestor::mapaNext)
        .field("facil", &GameGestor::facil)
        .field("gameOver", &GameGestor::gameOver)
        .field("enCinematica", &GameGestor::enCinematica)
        .field("queHora", &GameGestor::queHora)
        .field("timeFade", &GameGestor::timeFade)
        .field("idGamePlay", &GameGestor::idGamePlay)
        .field("suenaGamePlay", &GameGestor::suenaGamePlay)
        .field("relojesRotos", &GameGestor::relojesRotos)
        .field("carta4", &GameGestor::carta4)
        .field("puedoCtrlRat", &GameGestor::puedoCtrlRat);
    // scene-set references
    t.field("horas", &GameGestor::horas)
        .field("diaEmpezado", &GameGestor::diaEmpezado)
        .field("pistas", &GameGestor::pistas)
        .field("pistasFondo", &GameGestor::pistasFondo)
        .field("FadeBackBlack", &GameGestor::FadeBackBlack)
        .field("cinemaFondo", &GameGestor::cinemaFondo)
        .field("CVMenu", &GameGestor::CVMenu)
        .field("miCamara", &GameGestor::miCamara)
        .field("camTrailer", &GameGestor::camTrailer)
        .field("pickupCamera", &GameGestor::pickupCamera)
        .field("windowAviso", &GameGestor::windowAviso)
        .field("botonSkip", &GameGestor::botonSkip)
        .field("botonAMenu", &GameGestor::botonAMenu)
        .field("botonRate", &GameGestor::botonRate)
        .field("finalCanvaS", &GameGestor::finalCanvaS)
        .field("vtnPistas", &GameGestor::vtnPistas)
        .field("distanciaItem", &GameGestor::distanciaItem)
        .field("elPlayer", &GameGestor::elPlayer)
        .field("miInicio", &GameGestor::miInicio)
        .field("StBoss1", &GameGestor::StBoss1)
        .field("StBoss2", &GameGestor::StBoss2)
        .field("StBoss3", &GameGestor::StBoss3)
        .field("StDrTempo", &GameGestor::StDrTempo)
        .field("Boss1", &GameGestor::Boss1)
        .field("DrTempo", &GameGestor::DrTempo)
        .field("misAds", &GameGestor::misAds)
        .field("miRAte", &GameGestor::miRAte)
        .field("miterminus", &GameGestor::miterminus)
        .field("cutScMapa", &GameGestor::cutScMapa)
        .field("mmapa", &GameGestor::mmapa)
        .field("btnRossen", &GameGestor::btnRossen)
        .field("btnTermin", &GameGestor::btnTermin)
        .field("btnGaia", &GameGestor::btnGaia)
        .field("btnAtlantis", &GameGestor::btnAtlantis)
        .field("Rata", &GameGestor::Rata)
        .field("JoyRata", &GameGestor::JoyRata)
        .field("ExploRata", &GameGestor::ExploRata)
        .field("btnExploder", &GameGestor::btnExploder)
        .field("CVControles", &GameGestor::CVControles);
    // messages and lives
    t.op("SacaTexto", &GameGestor::SacaTexto)
        .op("SacaTextoLimpio", &GameGestor::SacaTextoLimpio)
        .op("SacaTxTCaptura", &GameGestor::SacaTxTCaptura)
        .op("SacaTextoCount", &GameGestor::SacaTextoCount)
        .op("LimpiaPistas", &GameGestor::LimpiaPistas)
        .op("CalculaVidas", &GameGestor::CalculaVidas)
        .op("MuertoSewer", &GameGestor::MuertoSewer)
        .op("CapturHerido", &GameGestor::CapturHerido)
        .op("Muerto", &GameGestor::Muerto)
        .op("GetOneMore", &GameGestor::GetOneMore)
        .op("SiQuiereVideo", &GameGestor::SiQuiereVideo)
        .op("NoQuiereVideo", &GameGestor::NoQuiereVideo)
        .op("ContinuaVida", &GameGestor::ContinuaVida)
        .op("GameOver", &GameGestor::GameOver)
        .op("FinalProvisional", &GameGestor::FinalProvisional)
        .op("VeteNoJuega", &GameGestor::VeteNoJuega)
        .op("StartParty", &GameGestor::StartParty)
        .op("InicioSecuenciaGame", &GameGestor::InicioSecuenciaGame);
    // cinematic mode and HUD
    t.op("CineEscena", &GameGestor::CineEscena)
        .op("prevCinematica", &GameGestor::prevCinematica)
        .op("ComunFin", &GameGestor::ComunFin)
        .op("MueveDeNuevoBoses", &GameGestor::MueveDeNuevoBoses)
        .op("activaSkipe", &GameGestor::activaSkipe)
        .op("SaltarCinema", &GameGestor::SaltarCinema)
        .op("IniciCutScn", &GameGestor::IniciCutScn)
        .op("FinCutScene", &GameGestor::FinCutScene)
        .op("NoMiraNoMueve", &GameGestor::NoMiraNoMueve)
        .op("MenuBotonesAct", &GameGestor::MenuBotonesAct)
        .op("MostrarBotonesInterfaz", &GameGestor::MostrarBotonesInterfaz)
        .op("btnEscondido", &GameGestor::btnEscondido)
        .op("MuerePlayerHideBtn", &GameGestor::MuerePlayerHideBtn)
        .op("CambioAudio", &GameGestor::CambioAudio);
    // deaths, bosses, endings
    t.op("DeadCaida", &GameGestor::DeadCaida)
        .op("Toxicando", &GameGestor::Toxicando)
        .op("SleepMe", &GameGestor::SleepMe)
        .op("ChocaRobot", &GameGestor::ChocaRobot)
        .op("CheckTempo", &GameGestor::CheckTempo)
        .op("CheckTempoWater", &GameGestor::CheckTempoWater)
        .op("RotoReloj", &GameGestor::RotoReloj)
        .op("Deetonado", &GameGestor::Deetonado)
        .op("AIDardo", &GameGestor::AIDardo)
        .op("kerPeste", &GameGestor::kerPeste)
        .op("kerHunter", &GameGestor::kerHunter)
        .op("kerBoss", &GameGestor::kerBoss)
        .op("SubeMision", &GameGestor::SubeMision)
        .op("EscenaNoSkip", &GameGestor::EscenaNoSkip)
        .op("superFin", &GameGestor::superFin)
        .op("FinalTotalYa", &GameGestor::FinalTotalYa)
        .op("ActivaTodoEnd", &GameGestor::ActivaTodoEnd);
    // radar, videos, offers, rating, pause
    t.op("MetodoRadar", &GameGestor::MetodoRadar)
        .op("QuitaRadar", &GameGestor::QuitaRadar)
        .op("ActivaVntVideo", &GameGestor::ActivaVntVideo)
        .op("QuitaVideos", &GameGestor::QuitaVideos)
        .op("BajaCvMenu", &GameGestor::BajaCvMenu)
        .op("PideBalas", &GameGestor::PideBalas)
        .op("SacaRate", &GameGestor::SacaRate)
        .op("QuitaRate", &GameGestor::QuitaRate)
        .op("Rateanos", &GameGestor::Rateanos)
        .op("PauseGame", &GameGestor::PauseGame)
        .op("ResumeGame", &GameGestor::ResumeGame)
        .op("SeMueve", &GameGestor::SeMueve);
    // map screen, rat bomb
    t.op("PonMapa", &GameGestor::PonMapa)
        .op("QueMapa", &GameGestor::QueMapa)
        .op("CineViaje", &GameGestor::CineViaje)
        .op("VamosMapa", &GameGestor::VamosMapa)
        .op("ActivaCtrlBoton", &GameGestor::ActivaCtrlBoton)
        .op("ActivaCtrlRat", &GameGestor::ActivaCtrlRat)
        .op("NoCtrlRata", &GameGestor::NoCtrlRata)
        .op("ExplotaRata", &GameGestor::ExplotaRata)
        .op("videoRata", &GameGestor::videoRata);
}

// Counts outside 1 to 3 give an empty string, which is why start clamps before it asks: a count of
// 0 reads as "22:10" and one of 5 as "00:12".
std::string GameGestor::horaDeVida(int vidas) {
    switch (vidas) {
        case 1: return "22:10";
        case 2: return "23:11";
        case 3: return "00:12";
        default: return {};
    }
}

// ---- lifecycle -------------------------------------------------------------

void GameGestor::awake() {
    // A copy whose claim is refused leaves here, before it touches the app settings or reads the
    // difficulty.
    if (!claimInstance("Repetido.")) return;
    eng::AppSettings& app = world().app();
    app.targetFrameRate = 60;
    app.screenNeverSleeps = true;
    // Read in awake because start already depends on it to decide on the fog.
    facil = corvalt::SavedKeys(world()).get(corvalt::keys::Dificil);
}

void GameGestor::start() {
    // At 2 or below the fog setting is left as it was, not switched off.
    if (facil > 2) setFog(true);
    gameOver = false;
    // The hour of the life the run is on: a count past the table keeps the
    // last hour it reached, also in a scene loaded after it.
    if (const GesSwitchLV* sw = GesSwitchLV::Instance)
        queHora = horaDeVida(std::clamp(sw->vidasGlobal, 1, 3));

    // The HUD's canvas and its named controls, unless the level wired them.
    eng::GameObject* hud = nullptr;
    // The two lookups back each other up. A HUD object supplies the canvas above it when none was
    // wired, and a wired canvas becomes the root of the name search when there is no HUD object.
    if (eng::GameObject* h = corvalt::gamelinks::hudObject()) hud = h;
    if (!CVControles && hud) CVControles = hud->getComponentInParent<eng::Canvas>();
    if (!hud && CVControles) hud = &CVControles->gameObject();
    if (hud) {
        auto find = [hud](eng::Ref<eng::GameObject>& slot, const char* name) {
            // A slot the level has filled keeps its object; an empty one is looked up by name.
            if (!slot) slot = hud->findDeep(name);
        };
        // These strings have to match the object names in the HUD. A control that is not found
        // leaves its slot empty, and the helpers that switch buttons on and off skip empty slots.
        find(btnSentar, "Crouch");
        find(btnCoger, "InteractHint");
        find(btnMenu, "Menu");
        find(btnTirar, "DropHint");
        find(btnEsconder, "Exit");
        find(btnVideo, "Videos");
        find(btnLanzaRat, "DameRata");
    }
    // Has to come after the search above, which may be what fills btnVideo.
    if (mapaNow == corvalt::maps::kTempo) setVideoButton(false);
}

// ---- small shared helpers ------------------------------------------------------

std::string GameGestor::translate(const std::string& key) const {
    // Without a localisation service the key itself is returned, so a message still shows
    // something that can be traced back to its call.
    if (const eng::Localisation* loc = world().services().localisation) return loc->text(key);
    return key;
}

SimpleCamController* GameGestor::camera() const {
    return corvalt::gamelinks::cameraDirector(miCamara);
}

corvalt::AdsGestion* GameGestor::offers() const {
    eng::GameObject* object = misAds.get();
    // An empty misAds and an object without the component end the same way: one error in the log
    // and a null result, which the caller has to test.
    corvalt::AdsGestion* ads = object ? object->getComponent<corvalt::AdsGestion>() : nullptr;
    if (!ads) log().error("GameGestor:: misAds is not set to an AdsGestion; the offer is not made");
    return ads;
}

GesSwitchLV* GameGestor::switcher() const {
    GesSwitchLV* sw = GesSwitchLV::Instance;
    // A scene played on its own (a test course) has no switcher: say so once.
    if (!sw && !warnedNoSwitcher_) {
        log().warning("GameGestor:: no level switcher in this run; lives, captures and travel are not kept.");
        warnedNoSwitcher_ = true;
    }
    // May be null, so callers test the result before using it. start and PonMapa read Instance
    // directly instead, and so do not set off the warning.
    return sw;
}

void GameGestor::travel(int map) {
    if (GesSwitchLV* sw = switcher()) sw->travelToMap(map);
}

void GameGestor::suspendPlayer() {
    corvalt::gamelinks::beginCutscene();
}

void GameGestor::setFog(bool on) {
    if (eng::RenderSystem* render = world().system<eng::RenderSystem>()) render->settings().fog = on;
}

void GameGestor::setCameraLook(bool on) {
    corvalt::gamelinks::cameraLook(camera(), on);
}

void GameGestor::setVideoButton(bool on) {
    if (eng::GameObject* b = btnVideo.get()) b->setActive(on);
}

// Empty references are skipped, so callers need no test of their own. PonMapa has a parameter with
// this same name and has to reach the function as ::show.
static void show(eng::Ref<eng::GameObject>& object, bool on) {
    if (eng::GameObject* o = object.get()) o->setActive(on);
}

// ---- messages -----------------------------------------------------------------

void GameGestor::showMessage(const std::string& text, bool hideVideoButton) {
    // The previous message's countdown is stopped first. Left running, it would blank this text
    // before its own kMessageSeconds were up.
    stopSequence("QuitaTexto");
    if (hideVideoButton) setVideoButton(false);
    show(pistasFondo, true);
    if (eng::Text* line = pistas.get()) line->text = text;
    startSequence("QuitaTexto", QuitaTexto());
}

void GameGestor::setDayLine(const std::string& text) {
    // Only new text is held back while the one-more window is open. An empty string passes, so
    // LimpiaPistas and QuitaTexto can clear the line at any time.
    if (!text.empty() && offerOpen()) return;
    if (eng::Text* day = diaEmpezado.get()) day->text = text;
}

bool GameGestor::offerOpen() const {
    const eng::GameObject* window = windowAviso.get();
    // Asks for the state in the hierarchy, so a window under a switched-off parent counts as
    // closed, and so does a window that was not set.
    return window && window->activeInHierarchy();
}

// Decides whether a message may be shown and leaves the showing to the caller, which has to stop
// on false. Both outcomes are traced under the key, but the text itself is traced only when it
// goes on screen.
bool GameGestor::announce(const std::string& key, const std::string& text) {
    // The cinematic that counts the last life shows its capture texts after
    // the count has opened the one-more window: they belong to the night
    // that just ended and must not sit over the question.
    if (offerOpen()) {
        eng::trace(world().services(), "messages", key + " held back under the one-more window");
        return false;
    }
    eng::trace(world().services(), "messages", key + " \"" + text + "\"");
    return true;
}

void GameGestor::SacaTexto(const std::string& key) {
    const std::string text = translate(key);
    // Passing true takes the video button away while the message is up; QuitaTexto settles the
    // button again at the end.
    if (announce(key, text)) showMessage(text, true);
}

void GameGestor::SacaTextoLimpio(const std::string& text) {
    // The text is shown as given, without a translation, so the trace carries "-" where the key
    // would be. The video button stays as it is while the message is up.
    if (announce("-", text)) showMessage(text, false);
}

void GameGestor::SacaTxTCaptura(const std::string& key) {
    const std::string text = translate(key);
    if (!announce(key, text)) return;
    showMessage(text, false);
    // Comes after showMessage because the day line has no countdown of its own: the QuitaTexto
    // sequence started there clears it together with the message.
    setDayLine(translate("msgLive") + " -> 22:15");
}

void GameGestor::SacaTextoCount() {
    // The stun seconds are the first boss's.
    std::string text = translate("bossKo") + " ";
    float stun = 0;
    // When the seconds cannot be read, the message still goes out, just without a number after the
    // translated words.
    if (corvalt::gamelinks::bossStunSeconds(StBoss1.get(), stun)) {
        char secs[32];
        // %g drops needless zeros, so 4 seconds read as "4" and 3.5 as "3.5".
        std::snprintf(secs, sizeof secs, "%g", static_cast<double>(stun));
        text += secs;
    } else {
        log().info("GameGestor:: SacaTextoCount sin StBoss1");
    }
    if (announce("bossKo", text)) showMessage(text, true);
}

void GameGestor::LimpiaPistas() {
    // Stops the countdown before clearing by hand, so that it cannot wake later and wipe a message
    // shown in the meantime.
    stopSequence("QuitaTexto");
    if (eng::Text* line = pistas.get()) line->text.clear();
    show(pistasFondo, false);
    setDayLine({});
}

eng::Sequence GameGestor::QuitaTexto() {
    // The menu button is away for as long as the message is up and comes back at the end of this
    // sequence.
    show(btnMenu, false);
    co_await eng::wait(kMessageSeconds);
    // Whatever the message did to the video button, the sequence ends with it off on kTempo and on
    // everywhere else, the same rule that QuitaVideos follows.
    if (mapaNow == corvalt::maps::kTempo) setVideoButton(false);
    if (eng::Text* line = pistas.get()) line->text.clear();
    show(pistasFondo, false);
    setDayLine({});
    show(btnMenu, true);
    if (mapaNow != corvalt::maps::kTempo) setVideoButton(true);
}

// ---- HUD helpers ----------------------------------------------------------------

void GameGestor::NoMiraNoMueve() {
    // Hides the HUD and suspends the player. releasePlayer(true) is the counterpart that undoes
    // both, so a path that calls this has to end there or in a scene load.
    MenuBotonesAct(false);
    suspendPlayer();
}

void GameGestor::MenuBotonesAct(bool on) {
    // Switches the canvas as a whole and does not touch the active flags of single buttons, so
    // what MostrarBotonesInterfaz or a message set on them still holds when the canvas returns.
    if (eng::Canvas* canvas = CVControles.get()) canvas->setEnabled(on);
}

void GameGestor::MostrarBotonesInterfaz(bool on) {
    show(btnCoger, on);
    show(btnMenu, on);
    show(btnSentar, on);
    show(btnTirar, on);
}

void GameGestor::btnEscondido(bool on) { show(btnEsconder, on); }

void GameGestor::MuerePlayerHideBtn() {
    LimpiaPistas();
    suspendPlayer();
    // Elsewhere a death ends with the message line cleared and the player suspended; on the sewer
    // map the start point is dealt with as well.
    if (mapaNow != corvalt::maps::kSewer) return;
    if (!corvalt::gamelinks::startAtSewerDeath(miInicio))
        log().error("GameGestor:: miInicio is not set; the sewer death keeps the old start.");
}

// ---- music ------------------------------------------------------------------------

void GameGestor::CambioAudio(bool persiguiendo) {
    eng::AudioCues* audio = world().services().audio;
    // suenaGamePlay remembers which list is on, so a change is asked for only when the state
    // flips. Two calls with true in a row switch to "Persecucion" once, and the next false brings
    // idGamePlay back. The flag flips even without an audio service.
    if (persiguiendo && suenaGamePlay) {
        if (audio) audio->playlistChange("Persecucion");
        suenaGamePlay = false;
    } else if (!persiguiendo && !suenaGamePlay) {
        if (audio) audio->playlistChange(idGamePlay);
        suenaGamePlay = true;
    }
}

// ---- radar, hint videos, offers, rating, pause ----------------------------------------

void GameGestor::MetodoRadar(float metros) {
    eng::Text* text = distanciaItem.get();
    if (!text) return;
    char buf[32];
    // Pads with zeros to four characters with one decimal: 7.46 shows as "07.5 m", while 123.4 is
    // already wider and shows as "123.4 m".
    std::snprintf(buf, sizeof buf, "%04.1f m", static_cast<double>(metros));
    text->text = buf;
}

void GameGestor::QuitaRadar() {
    corvalt::gamelinks::cameraRadarOff(camera());
    if (eng::Text* text = distanciaItem.get()) {
        text->text.clear();
        // The label's object goes off along with its text. MetodoRadar writes text but does not
        // switch the object on again.
        text->gameObject().setActive(false);
    }
}

void GameGestor::ActivaVntVideo() {
    // The menu canvas has three levels here: 10 at rest, 100 with the map open and 200 with the
    // hint videos. Whatever raises it has to be followed by a call that puts it back to 10.
    if (eng::Canvas* menu = CVMenu.get()) menu->sortingOrder = 200;
    show(vtnPistas, true);
}

void GameGestor::QuitaVideos() {
    if (eng::Canvas* menu = CVMenu.get()) menu->sortingOrder = 10;
    show(vtnPistas, false);
    setVideoButton(mapaNow != corvalt::maps::kTempo);
}

void GameGestor::BajaCvMenu() {
    if (eng::Canvas* menu = CVMenu.get()) menu->sortingOrder = 10;
}

void GameGestor::PideBalas() {
    if (corvalt::AdsGestion* ads = offers()) ads->ShowAdsBalas();
}

void GameGestor::SacaRate() {
    eng::GameObject* prompt = miRAte.get();
    if (!prompt) {
        log().info("GameGestor:: SacaRate sin miRAte");
        return;
    }
    // Switched on before the fade begins, since an inactive prompt would fade in unseen.
    prompt->setActive(true);
    corvalt::gamelinks::fadeIn(corvalt::gamelinks::fadeOf(*prompt));
}

void GameGestor::QuitaRate() {
    // Only the fade depends on the prompt. The menu is closed and time set running even when
    // miRAte is empty.
    if (eng::GameObject* prompt = miRAte.get())
        corvalt::gamelinks::fadeOut(corvalt::gamelinks::fadeOf(*prompt));
    // What the offers' "give control back" does: close the menu, run time.
    corvalt::gamelinks::closeMenu();
    world().setTimeScale(1.0f);
}

void GameGestor::Rateanos() {
    if (!miRAte) return;
    log().info("GameGestor:: Rateanos");
}

// Pauses are not counted: the scale is simply set, so one ResumeGame, or a QuitaRate, ends any
// number of PauseGame calls.
void GameGestor::PauseGame() { world().setTimeScale(0.0f); }
void GameGestor::ResumeGame() { world().setTimeScale(1.0f); }

void GameGestor::SeMueve() {
    if (mapaNow != corvalt::maps::kEnergy || !miterminus) return;
    log().info("GameGestor:: SeMueve -> Terminus");
}

void GameGestor::MiraCamEsteBoss(eng::GameObject* boss, eng::GameObject* pos) {
    corvalt::gamelinks::cameraLookHunter(camera(), boss, pos);
}

// ---- map screen ---------------------------------------------------------------------------

void GameGestor::PonMapa(bool show) {
    if (const GesSwitchLV* sw = GesSwitchLV::Instance) {
        // With neither flag set, the station buttons keep the state they had; nothing here brings
        // back one that was hidden earlier.
        if (sw->kernPeste) {
            ::show(btnGaia, false);
            ::show(btnRossen, false);
            ::show(btnTermin, false);
            ::show(btnAtlantis, false);
        }
        // Checked second on purpose of order: with both flags set, the first block hides btnGaia
        // and this one shows it again, leaving it as the one station button on.
        if (sw->NuevoFinal) {
            ::show(btnRossen, false);
            ::show(btnTermin, false);
            ::show(btnAtlantis, false);
            ::show(btnGaia, true);
        }
    }
    ::show(mmapa, show);
    if (eng::Canvas* menu = CVMenu.get()) menu->sortingOrder = show ? 100 : 10;
    eng::trace(world().services(), "travel", show ? "map open" : "map closed");
    // Runs on opening as well as on closing, and with false, so the HUD canvas stays as it was.
    releasePlayer(false);
}

namespace {
// The scene the map screen travels to for a station number, from the maps
// table; empty for a number that is no station.
std::string stationScene(eng::World& world, int map) {
    // Says nothing about whether the scene is in the game; QueMapa checks that separately with
    // hasScene.
    return corvalt::maps::isStation(map) ? corvalt::MapsTable::of(world).sceneOf(map) : std::string();
}
}  // namespace

void GameGestor::QueMapa(int nivel) {
    // Stored before the checks because VamosMapa reads it after the travel wait. A refused choice
    // therefore stays in mapaNext until the next one.
    mapaNext = nivel;
    log().info("GameGestor:: mapa " + std::to_string(mapaNow) + " -> " + std::to_string(mapaNext));
    // Choosing the map the player is already on just closes the panel and gives him back his
    // controls and HUD.
    if (nivel == mapaNow) {
        ::show(mmapa, false);
        releasePlayer(true);
        return;
    }
    // A station whose scene is not in the game yet is refused on the map:
    // the player stays free instead of waiting on a load that cannot come.
    const std::string scene = stationScene(world(), nivel);
    // Only a station with a named but absent scene is refused here. A number that is no station
    // has an empty name and goes on through CineViaje, and VamosMapa lets the player go after the
    // wait.
    if (!scene.empty() && !world().hasScene(scene)) {
        eng::trace(world().services(), "travel", "refused " + std::to_string(nivel) + " (" + scene + " not built)");
        ::show(mmapa, false);
        releasePlayer(true);
        SacaTexto("mapNotBuilt");
        return;
    }
    log().info("iniciando viaje");
    CineViaje();
}

void GameGestor::CineViaje() {
    if (GesSwitchLV* sw = switcher()) sw->capturado = false;
    // The panel goes first: closing it gives the look back, which the
    // travel takes away again until the load.
    PonMapa(false);
    NoMiraNoMueve();
    SacaTexto("cinePrev");
    startSequence("CineViaje", viajeSequence());
}

eng::Sequence GameGestor::viajeSequence() {
    // Gives the travel message two seconds before the load. The destination is not fixed until the
    // wait ends, so a change to mapaNext in between changes where the trip goes.
    co_await eng::wait(2.0f);
    VamosMapa();
}

void GameGestor::VamosMapa() {
    // What the player holds is noted on the switcher before the load is launched. The object is
    // recognised by its exact name; one with another name is only logged. The flags are set here
    // and not cleared, so travelling empty-handed leaves earlier ones standing.
    if (eng::GameObject* held = corvalt::gamelinks::heldObject()) {
            GesSwitchLV* sw = switcher();
            const std::string& name = held->name();
            if (sw && name == "LureDoll") sw->lureDoll = true;
            if (sw && name == "MaskHunter") sw->MaskHunter = true;
            if (sw && name == "Pistola") sw->pistoTengo = true;
            log().info("objeto tengo " + name);
        }
    const std::string scene = stationScene(world(), mapaNext);
    GesSwitchLV* sw = switcher();
    // Two cases end here: mapaNext is no station, or the scene runs without a switcher to carry
    // out the load.
    if (scene.empty() || !sw) {
        // Nothing to travel to: the travel message has run, and the player
        // it suspended is let go with his HUD.
        eng::trace(world().services(), "travel",
                   "no station for map " + std::to_string(mapaNext) + "; the player is let go");
        releasePlayer(true);
        return;
    }
    eng::trace(world().services(), "travel", "to " + scene);
    // The player is not released on this path: he stays suspended, with his HUD hidden, while the
    // new scene is being loaded.
    sw->LanzaMapa(scene);
}

void GameGestor::releasePlayer(bool withHud) {
    // The HUD is optional because PonMapa gives back movement and look without deciding on the
    // canvas, while the paths that end a trip or a choice want it back too.
    if (withHud) MenuBotonesAct(true);
    corvalt::gamelinks::endCutscene();
    setCameraLook(true);
}

// ---- lure (the rat bomb is in game_gestor_rat.cpp) ------------------------------------

void GameGestor::LureToEnemy(eng::Vec3 pos) {
    char buf[96];
    // A line longer than the buffer is cut short, which very large coordinates could cause; only
    // the log text suffers, as the position itself is passed on whole.
    std::snprintf(buf, sizeof buf, "GameGestor:: LureToEnemy (%.2f, %.2f, %.2f)", static_cast<double>(pos.x),
                  static_cast<double>(pos.y), static_cast<double>(pos.z));
    log().info(buf);
    // Only a patrolling or standing boss on the lure's floor comes to look.
    for (const eng::Ref<eng::GameObject>* boss : {&StBoss1, &StBoss2}) {
        eng::GameObject* b = boss->get();
        // A boss that is not set or not active in the scene is passed over, and the loop goes on
        // to the other one.
        if (!b || !b->activeInHierarchy()) continue;
        // Each boss is asked on its own and the loop does not stop at the first that agrees, so
        // one lure can draw both. Answers other than these two pass without a log line.
        switch (corvalt::gamelinks::lureBoss(*b, pos)) {
            case corvalt::gamelinks::LureAnswer::OtherFloor: log().info("Alto, pasando"); break;
            case corvalt::gamelinks::LureAnswer::Coming: log().info("lure, pasando"); break;
            default: break;
        }
    }
}
