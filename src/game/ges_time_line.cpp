/*
 * Plays a scene's numbered cinematics and carries out what follows each one. A static table maps
 * the number asked for to a timeline slot and a list of end steps. PonTrailer finds the row, marks
 * the cinematic as running and plays the slot; the end signal or a skip comes back through
 * FinCine, which stops the slot and hands the number to endAction. viendoCine and currentVideo
 * join the two halves, so PonTrailer sets both before the timeline starts. End steps act on the
 * director, the level switcher and scene objects, and one whose target is missing is logged or
 * skipped. The audio fade is spread over later frames by update.
 */
#include "game/ges_time_line.h"

#include <array>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/anim/camera_rig.h"
#include "engine/anim/timeline.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/trace.h"
#include "engine/nav/nav_agent.h"
#include "engine/render/components.h"
#include "engine/render/material.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/core/services.h"
#include "engine/ui/canvas.h"
#include "game/game_gestor.h"
#include "game/game_links.h"
#include "game/ges_switch_lv.h"
#include "game/map_numbers.h"
#include "game/maps_table.h"

namespace corvalt {

namespace {

using Slot = eng::Ref<eng::TimelineDirector> GesTimeLine::*;

// What a cinematic's end does, step by step in the order listed.
enum class End {
    Log,             // a log line (text)
    Night,           // the night's start with message `text`
    CinemaFadeOut,   // the director's cinema fade out
    BlackFadeOut,    // the director's black fade out
    BrainOff,        // camera brain off
    TravelToBase,
    AudioFade,       // `miaudio` fades out
    FoodCountdown,   // in mission mode, the food mission's countdown
    FoodEnd,         // the food mission's end panel
    GaiaCheck,
    CountLife,       // the director counts a life
    CaptureText,     // the director's capture message `text`
    Text,            // the director's message `text`
    GameMusic,       // gameplay music
    ChaseMusic,
    DayLine,         // the day line after a capture
    CommanderSeen,   // the switcher remembers it, the figure comes back
    LeaveCinema,     // the director leaves cinematic mode (bosses move again)
    CommonEnd,       // the director's common end of cinematic mode
    FinalEnd,        // the director's provisional final
    HudOn,
    PlayerToCamera,
};
struct Step {
    End what;
    // Must be set for Log, Night, CaptureText and Text, which pass it on unchecked; the other
    // steps ignore it.
    const char* text = nullptr;
};

// The slot is a pointer to member, so one static table serves every player object; each use
// resolves it against its own object with this->*.
struct Row {
    int played;  // the number the cinematic runs as
    Slot slot;
    const char* name;
    std::vector<Step> end;
};

// Index = the number asked for; played 0 = not in the table.
const std::array<Row, 23>& table() {
    using E = End;
    // Rows are found by position, so an unused number keeps a blank row to hold the later ones in
    // place. The name doubles as the field name in level files and must match the slot beside it.
    static const std::array<Row, 23> rows{{
        {0, nullptr, "", {}},
        {1, &GesTimeLine::vdIntro, "vdIntro", {{E::CinemaFadeOut}, {E::Night, "welcome2"}}},
        {2, &GesTimeLine::vdStSewer, "vdStSewer",
         {{E::CinemaFadeOut}, {E::Log, "vamos a base"}, {E::TravelToBase}, {E::BrainOff}}},
        {3, &GesTimeLine::vdStBase, "vdStBase", {{E::Log, "cine1"}, {E::AudioFade}, {E::Night, "welcome1"}}},
        {4, &GesTimeLine::vdStFood, "vdStFood",
         {{E::Log, "cinealimentos"}, {E::Night, "welcome4"}, {E::FoodCountdown}}},
        {5, &GesTimeLine::vdStEnergy, "vdStEnergy", {{E::Night, "welcome3"}}},
        {6, &GesTimeLine::vdStWeapon, "vdStWeapon", {{E::Night, "welcome5"}, {E::GaiaCheck}}},
        {7, &GesTimeLine::vdStCaida, "vdStCaida",
         {{E::Log, "cineCaida"}, {E::CountLife}, {E::CaptureText, "puz3Fall"}}},
        {8, &GesTimeLine::vsStCapture, "vsStCapture",
         {{E::Log, "cinepture"}, {E::GaiaCheck}, {E::CountLife}, {E::Text, "msgCapture"}, {E::GameMusic},
          {E::DayLine}}},
        {9, &GesTimeLine::videoComander, "videoComander", {{E::Night, "welcome1"}, {E::CommanderSeen}}},
        {10, &GesTimeLine::videoHunter, "videoHunter", {}},
        {11, &GesTimeLine::vdLibera100, "vdLibera100", {{E::LeaveCinema}, {E::BrainOff}}},
        {12, &GesTimeLine::vdNewEnding, "vdNewEnding", {{E::GaiaCheck}, {E::Night, "welcome5"}}},
        {13, &GesTimeLine::video3Kernel, "video3Kernel", {{E::Night, "VesGaia"}}},
        {14, &GesTimeLine::vsGameOver, "vsGameOver", {{E::FinalEnd}}},
        {15, &GesTimeLine::videoRata, "videoRata", {{E::BlackFadeOut}, {E::CommonEnd}, {E::BrainOff}}},
        {16, &GesTimeLine::videoFinCorp, "videoFinCorp", {{E::FoodEnd}}},
        {17, &GesTimeLine::videoMision, "videoMision", {{E::Night, "welcome1"}}},
        {18, &GesTimeLine::vdComanHero, "vdComanHero", {{E::FoodEnd}}},
        {0, nullptr, "", {}},
        // The clock-boss map tells its arrival with the energy station's
        // slot, and ends as 5 does.
        {5, &GesTimeLine::vdStEnergy, "vdStEnergy", {}},
        {21, &GesTimeLine::vdDrTempo, "vdDrTempo", {{E::HudOn}, {E::PlayerToCamera}, {E::ChaseMusic}}},
        {22, &GesTimeLine::vdWater, "vdWater", {{E::Night, "welcome7"}, {E::Log, "terminado water"}}},
    }};
    return rows;
}

// Gives the row for a number, or nullptr when there is nothing to play: 23 is past the end, 19 is
// a blank row with played 0, while 20 gives the row that runs as 5. Callers must check for null
// before they use the slot.
const Row* rowFor(int n) {
    if (n < 0 || n >= static_cast<int>(table().size())) return nullptr;
    const Row& r = table()[static_cast<std::size_t>(n)];
    return r.played == 0 ? nullptr : &r;
}

GameGestor* director() { return GameGestor::Instance; }

}  // namespace

void GesTimeLine::describe(eng::TypeBuilder<GesTimeLine>& t) {
    // A new table row registers its slot here by itself. Rows 5 and 20 share vdStEnergy, so both
    // are passed over and the field is added once below.
    for (const Row& r : table())
        if (r.slot != nullptr && r.played != 5) t.field(r.name, r.slot);
    t.field("vdStEnergy", &GesTimeLine::vdStEnergy)
        .field("vdGVBueno", &GesTimeLine::vdGVBueno)
        .field("Comander", &GesTimeLine::Comander)
        .field("gestItemFood", &GesTimeLine::gestItemFood)
        .field("puzGaia", &GesTimeLine::puzGaia)
        .field("miBrain", &GesTimeLine::miBrain)
        .field("miaudio", &GesTimeLine::miaudio)
        .field("mCtrl", &GesTimeLine::mCtrl)
        .field("mat1Ini", &GesTimeLine::mat1Ini)
        .field("mat2Ini", &GesTimeLine::mat2Ini)
        .field("mat1end", &GesTimeLine::mat1end)
        .field("mat2end", &GesTimeLine::mat2end)
        .field("meshMat1", &GesTimeLine::meshMat1)
        .field("meshMat2", &GesTimeLine::meshMat2)
        .field("currentVideo", &GesTimeLine::currentVideo)
        .field("viendoCine", &GesTimeLine::viendoCine)
        .op("PonTrailer", &GesTimeLine::PonTrailer)
        .op("FinCine", &GesTimeLine::FinCine)
        .op("TerminaIntro", &GesTimeLine::TerminaIntro)
        .op("PlayIntro", &GesTimeLine::PlayIntroOn)
        .op("FinBugenoWater", &GesTimeLine::FinBugenoWater)
        .op("FinWater", &GesTimeLine::FinWater)
        .op("FinNuevo", &GesTimeLine::FinNuevo)
        .op("ComunTermina", &GesTimeLine::ComunTermina)
        .op("TotalFin", &GesTimeLine::TotalFin)
        .op("ResetColor", &GesTimeLine::ResetColor);
}

// Null has two meanings here: the number has no row, or the row's slot was not set in this scene.
eng::TimelineDirector* GesTimeLine::slotFor(int n) const {
    const Row* r = rowFor(n);
    return r ? (this->*(r->slot)).get() : nullptr;
}

const char* GesTimeLine::slotName(int n) {
    const Row* r = rowFor(n);
    return r ? r->name : "";
}

void GesTimeLine::PonTrailer(int n) {
    const Row* row = rowFor(n);
    if (row == nullptr) {
        // Nothing will ever end it: leave cinematic mode now.
        log().info("GesTimeLine: cinematica desconocida " + std::to_string(n));
        eng::trace(world().services(), "cinematics", "unknown " + std::to_string(n));
        if (GameGestor* d = director()) d->ComunFin();
        return;
    }
    // The one playing must not end the new one with its own end signal; its
    // end action never runs, so what it hid while playing comes back now.
    if (viendoCine) {
        // currentVideo must still hold the old number here, as both the stop and the undoing of
        // what was hidden look it up.
        if (eng::TimelineDirector* old = slotFor(currentVideo)) old->stop();
        whilePlaying(currentVideo, false);
    }

    brain(true);
    viendoCine = true;
    log().info("ponemos " + std::to_string(n));
    eng::trace(world().services(), "cinematics", "start " + std::to_string(n) + " (" + row->name + ")");
    // Keeps the number it runs as, not the one asked for. Asked for 20, it stores 5, so FinCine
    // runs row 5's steps (message welcome3) and the trace reads "start 20" and later "end 5".
    currentVideo = row->played;

    whilePlaying(currentVideo, true);

    eng::TimelineDirector* slot = (this->*(row->slot)).get();
    if (slot == nullptr) {
        // A scene without the slot still has to go on with its story.
        log().error(std::string("GesTimeLine: ") + gameObject().name() + " has no '" + row->name +
                    "' timeline director for cinematic " + std::to_string(n));
        // This works only because viendoCine and currentVideo are already set: FinCine would
        // return early without the first and run another number's steps without the second.
        FinCine();
        return;
    }
    slot->play();
}

// Called with true when a cinematic starts and with false only when another replaces it. On a
// normal end the end steps do the undoing: CommanderSeen shows the commander after 9, HudOn the
// HUD after 21, and nightStart enables the boss's agent after 22 on the water map.
void GesTimeLine::whilePlaying(int n, bool playing) {
    // The HUD is only ever hidden here: a replacing cinematic keeps the
    // director's cinematic mode, whose end brings the HUD back.
    switch (n) {
        case 9:
            if (Comander) Comander->setActive(!playing);
            break;
        case 21:
            if (playing) hudCanvas(false);
            break;
        case 22:
            if (mCtrl)
                if (auto* agent = mCtrl->getComponent<eng::NavAgent>()) agent->setEnabled(!playing);
            if (playing) hudCanvas(false);
            break;
        default:
            break;
    }
}

void GesTimeLine::FinCine() {
    if (!viendoCine) return;
    // Cleared before the slot is stopped and the steps run, so a further FinCine reached from
    // either returns at once and a life is not counted twice.
    viendoCine = false;
    log().info("Con skip");
    brain(false);
    if (eng::Camera* cam = eng::Camera::main(world())) cam->fieldOfView = kCinemaFieldOfView;
    if (eng::TimelineDirector* slot = slotFor(currentVideo)) slot->stop();
    eng::trace(world().services(), "cinematics", "end " + std::to_string(currentVideo));
    endAction(currentVideo);
}

// Runs the row's steps in order within one call. A step that lacks the director does nothing and
// the ones after it still run; a row with no steps, such as 10, ends with just the stop done by
// FinCine.
void GesTimeLine::endAction(int n) {
    const Row* row = rowFor(n);
    if (row == nullptr) return;
    GameGestor* d = director();
    for (const Step& step : row->end) {
        switch (step.what) {
            case End::Log: log().info(step.text); break;
            case End::Night: nightStart(step.text); break;
            case End::CinemaFadeOut: cinemaFadeOut(); break;
            case End::BlackFadeOut:
                if (d) gamelinks::fadeOut(d->FadeBackBlack);
                break;
            case End::BrainOff: brain(false); break;
            case End::TravelToBase: travelToBase(); break;
            case End::AudioFade: startAudioFade(); break;
            case End::FoodCountdown:
                // The same cinematic also plays outside mission mode, where the countdown must not
                // start, hence the check on the switcher's flag.
                if (GesSwitchLV::Instance && GesSwitchLV::Instance->doMision) foodMission("Contador");
                break;
            case End::FoodEnd: foodMission("FinOkCine"); break;
            case End::GaiaCheck: gaiaCheck(); break;
            case End::CountLife:
                if (d) d->MuertoSewer();
                break;
            case End::CaptureText:
                if (d) d->SacaTxTCaptura(step.text);
                break;
            case End::Text:
                if (d) d->SacaTexto(step.text);
                break;
            case End::GameMusic:
                if (d) d->CambioAudio(false);
                break;
            case End::ChaseMusic:
                if (d) d->CambioAudio(true);
                break;
            case End::DayLine:
                if (d) d->CapturHerido(false);
                break;
            case End::CommanderSeen:
                if (GesSwitchLV* s = GesSwitchLV::Instance) s->markCommanderSeen();
                if (Comander) Comander->setActive(true);
                break;
            case End::LeaveCinema:
                if (d) d->MueveDeNuevoBoses();
                break;
            case End::CommonEnd:
                if (d) d->ComunFin();
                break;
            case End::FinalEnd:
                if (d) d->FinalProvisional();
                break;
            case End::HudOn: hudCanvas(true); break;
            case End::PlayerToCamera: playerToCamera(); break;
        }
    }
}

void GesTimeLine::TerminaIntro(const std::string& k) { nightStart(k); }

// Shared by the Night step and TerminaIntro. Without a director it only logs, and the water boss
// is not reset either. With one, it shows the message, starts the night and sets gameplay music,
// then goes on to the boss on the water map alone.
void GesTimeLine::nightStart(const std::string& k) {
    GameGestor* d = director();
    if (d == nullptr) {
        log().info("GesTimeLine: sin director para " + k);
        return;
    }
    d->SacaTexto(k);
    d->InicioSecuenciaGame();
    d->CambioAudio(false);
    if (d->mapaNow != maps::kWater) return;
    // The water boss goes back to its start for the new night.
    if (mCtrl) {
        // Undoes the disabling done while cinematic 22 played, and comes before VeteIni so that
        // the agent is already on when the boss is sent back.
        if (auto* agent = mCtrl->getComponent<eng::NavAgent>()) agent->setEnabled(true);
        if (world().registry().sendMessage(*mCtrl, "VeteIni") == 0)
            log().info("GesTimeLine: sin CtrlJumpBoss para VeteIni");
    } else {
        log().info("GesTimeLine: sin mCtrl para VeteIni");
    }
    // Outside the mCtrl check, so the playlist restarts on the water map even when the boss
    // reference is not set.
    if (eng::AudioCues* audio = world().services().audio) {
        audio->playlistRestart();
        audio->playlistFade(1.0f, 1.0f);
    }
}

void GesTimeLine::cinemaFadeOut() {
    if (GameGestor* d = director())
        gamelinks::fadeOut(d->cinemaFondo);
}

// Used by the end of cinematic 2 and by FinWater. The switcher ignores a request while a scene
// change is under way, so reaching this twice does not load the base twice.
void GesTimeLine::travelToBase() {
    if (GesSwitchLV* s = GesSwitchLV::Instance)
        s->travelToMap(maps::kBase);
    else
        log().info("GesTimeLine: sin GesSwitchLV para ir a " + MapsTable::of(world()).sceneOf(maps::kBase));
}

// The mission is reached by operation name, not by type; a count of 0 from sendMessage means
// nothing on the object took it, which is logged like an unset reference.
void GesTimeLine::foodMission(const char* op) {
    if (!gestItemFood || world().registry().sendMessage(*gestItemFood, op) == 0)
        log().info(std::string("GesTimeLine: sin GesFoodMision para ") + op);
}

void GesTimeLine::playerToCamera() { gamelinks::playerToCamera(); }

void GesTimeLine::gaiaCheck() {
    if (!puzGaia || world().registry().sendMessage(*puzGaia, "Revisame") == 0)
        log().info("GesTimeLine: sin PuzzGaia para Revisame");
}

// Runs a timeline outside the table. currentVideo is left alone, so a FinCine that follows runs
// the steps of whichever number it holds; at its initial 0 there are none.
void GesTimeLine::PlayIntro(eng::TimelineDirector* d) {
    viendoCine = true;
    if (d == nullptr) {
        log().info("GesTimeLine: PlayIntro sin director");
        return;
    }
    d->play();
}

void GesTimeLine::PlayIntroOn(eng::GameObject* directorObject) {
    PlayIntro(directorObject ? directorObject->getComponent<eng::TimelineDirector>() : nullptr);
}

// Swaps each mesh's material only when both the mesh and its end material are set. It leaves
// viendoCine and currentVideo untouched, so FinCine does not stop this timeline; ComunTermina is
// the signal that just turns the brain off.
void GesTimeLine::FinBugenoWater() {
    if (meshMat1 && mat1end) meshMat1->setSharedMaterial(mat1end);
    if (meshMat2 && mat2end) meshMat2->setSharedMaterial(mat2end);
    if (GameGestor* g = director()) g->prevCinematica();
    brain(true);
    if (eng::TimelineDirector* d = vdGVBueno.get()) d->play();
}

void GesTimeLine::FinWater() {
    log().info("esto es el nuevo final");
    travelToBase();
}

void GesTimeLine::FinNuevo() { log().info("FinNuevo"); }

void GesTimeLine::ComunTermina() { brain(false); }

void GesTimeLine::TotalFin() { foodMission("FinOkCine"); }

// Reverses the swap made by FinBugenoWater, under the same rule that both halves of a pair must be
// set.
void GesTimeLine::ResetColor() {
    if (meshMat1 && mat1Ini) meshMat1->setSharedMaterial(mat1Ini);
    if (meshMat2 && mat2Ini) meshMat2->setSharedMaterial(mat2Ini);
}

void GesTimeLine::brain(bool on) {
    if (eng::CameraBrain* b = miBrain.get()) b->setEnabled(on);
}

// Prefers the canvas the director holds and falls back to the shared helper when there is no
// director or its canvas is unset.
void GesTimeLine::hudCanvas(bool on) {
    if (GameGestor* d = director())
        if (eng::Canvas* canvas = d->CVControles.get()) {
            canvas->setEnabled(on);
            return;
        }
    gamelinks::hudCanvas(on);
}

void GesTimeLine::startAudioFade() {
    eng::AudioSource* source = miaudio.get();
    if (source == nullptr) return;
    // Taken only when no fade is running. A second call halfway, at 0.4 of 0.8, would otherwise
    // store 0.4, and update would leave the source at half its volume afterwards.
    if (!fadeAudio_) fadeStartVolume_ = source->volume;
    fadeAudio_ = true;
}

void GesTimeLine::update() {
    if (!fadeAudio_) return;
    eng::AudioSource* source = miaudio.get();
    if (source == nullptr) {
        // The source can go away during a fade; without this fadingAudio would stay true for good.
        fadeAudio_ = false;
        return;
    }
    // The step is a share of the starting volume, so loud and quiet sources both take two seconds:
    // from 0.8 at 0.02 s a frame it drops 0.008 each time, 100 frames in all.
    const float v = source->volume - fadeStartVolume_ * world().time().deltaTime / kAudioFadeSeconds;
    if (v > 0.0f) {
        source->SetVolume(v);
        return;
    }
    // Stopped before the volume goes back up, so the restored level is not heard and the source is
    // ready for its next use.
    source->Stop();
    source->SetVolume(fadeStartVolume_);
    fadeAudio_ = false;
}

}  // namespace corvalt
