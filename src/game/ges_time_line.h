#pragma once
// GesTimeLine: the cinematic player of a playing scene. The director asks
// for a cinematic by number (GameGestor::CineEscena -> PonTrailer); the
// player plays that number's slot, a TimelineDirector on some scene object,
// and when the cinematic ends (its own end signal, or the skip button through
// GameGestor::SaltarCinema) FinCine stops it and carries out what the story
// needs next: a message, the night's start, a life counted, a scene change.
//
// Every slot's timeline ends with a signal that reaches FinCine. The usual
// wiring is a named signal on the timeline and a receiver on the slot's
// director that calls the cinematic player:
//
//   data/timelines/sewer_intro.json
//     { "asset": "Timeline", "duration": 6,
//       "tracks": [ { "name": "Story", "signals": [ { "time": 5.9, "name": "FinCine" } ] } ] }
//
//   in the level, the cinematic player with its slot's director as a child:
//     { "name": "Cinematics",
//       "components": { "GesTimeLine": { "vdIntro": "./Intro", "miBrain": "MainCamera" } },
//       "children": [
//         { "name": "Intro",
//           "components": { "TimelineDirector": {
//             "timeline": "data/timelines/sewer_intro.json", "playOnAwake": false,
//             "receivers": [ { "signal": "FinCine",
//                              "reaction": [ { "target": "Cinematics", "op": "GesTimeLine.FinCine" } ] } ] } } } ] }
//
// A signal with "op": "FinCine" works too when the track is bound to the
// cinematic player's object (or the director sits on it).
//
// Numbers outside the table (0, 19, 23 and above) play nothing; rather than
// leave the game frozen in cinematic mode with no end signal to come, the
// player logs it and has the director leave cinematic mode at once. A
// cinematic asked for while another plays stops the other's timeline first,
// so the old one's end signal cannot end the new one.

#include <string>

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {
class AudioSource;
class CameraBrain;
class MeshRenderer;
class TimelineDirector;
struct Material;
}  // namespace eng

namespace corvalt {

class GesTimeLine : public eng::Component {
public:
    static void describe(eng::TypeBuilder<GesTimeLine>& t);

    void update() override;

    // Plays cinematic n (asked only by the director's CineEscena).
    void PonTrailer(int n);
    // Ends the running cinematic, by skip or by its end signal alike; a
    // second call for the same cinematic does nothing.
    void FinCine();
    // The night's start with message `k`.
    void TerminaIntro(const std::string& k);
    // Marks a cinematic as running and plays `director`.
    void PlayIntro(eng::TimelineDirector* director);
    void PlayIntroOn(eng::GameObject* directorObject);  // the level-file form

    // ---- timeline signals ----
    void FinBugenoWater();  // the water good ending
    void FinWater();        // "esto es el nuevo final", then to the base
    void FinNuevo();
    void ComunTermina();  // camera brain off
    void TotalFin();      // the food mission's end panel
    void ResetColor();    // both meshes back to their start materials

    // The slot a cinematic number plays (nullptr outside the table), and
    // its name ("" outside the table).
    eng::TimelineDirector* slotFor(int n) const;
    static const char* slotName(int n);
    // Whether the after-base audio fade is running.
    bool fadingAudio() const { return fadeAudio_; }

    // ---- slots ----
    eng::Ref<eng::TimelineDirector> vdIntro;
    eng::Ref<eng::TimelineDirector> vdStSewer;
    eng::Ref<eng::TimelineDirector> vdStBase;
    eng::Ref<eng::TimelineDirector> vdStFood;
    eng::Ref<eng::TimelineDirector> vdStEnergy;
    eng::Ref<eng::TimelineDirector> vdStWeapon;
    eng::Ref<eng::TimelineDirector> vdStCaida;
    eng::Ref<eng::TimelineDirector> vsStCapture;
    eng::Ref<eng::TimelineDirector> videoComander;
    eng::Ref<eng::TimelineDirector> videoHunter;
    eng::Ref<eng::TimelineDirector> vdLibera100;
    eng::Ref<eng::TimelineDirector> vdNewEnding;
    eng::Ref<eng::TimelineDirector> video3Kernel;
    eng::Ref<eng::TimelineDirector> vsGameOver;
    eng::Ref<eng::TimelineDirector> videoRata;
    eng::Ref<eng::TimelineDirector> videoFinCorp;
    eng::Ref<eng::TimelineDirector> videoMision;
    eng::Ref<eng::TimelineDirector> vdComanHero;
    eng::Ref<eng::TimelineDirector> vdDrTempo;
    eng::Ref<eng::TimelineDirector> vdWater;
    eng::Ref<eng::TimelineDirector> vdGVBueno;

    // ---- other references ----
    eng::Ref<eng::GameObject> Comander;      // the commander's figure in the base
    eng::Ref<eng::GameObject> gestItemFood;  // the food mission's object
    eng::Ref<eng::GameObject> puzGaia;       // the Gaia puzzle's object
    eng::Ref<eng::CameraBrain> miBrain;      // on only while a cinematic plays
    eng::Ref<eng::AudioSource> miaudio;      // faded out after the base cinematic
    eng::Ref<eng::GameObject> mCtrl;         // the water boss's jumpscare controller
    eng::Asset<eng::Material> mat1Ini;
    eng::Asset<eng::Material> mat2Ini;
    eng::Asset<eng::Material> mat1end;
    eng::Asset<eng::Material> mat2end;
    eng::Ref<eng::MeshRenderer> meshMat1;
    eng::Ref<eng::MeshRenderer> meshMat2;

    // ---- state ----
    int currentVideo = 0;
    bool viendoCine = false;

    static constexpr float kAudioFadeSeconds = 2.0f;
    static constexpr float kCinemaFieldOfView = 60.0f;

private:
    void endAction(int n);
    // What cinematics 9, 21 and 22 hide while they play (the commander, the
    // HUD, the water boss's agent); the commander and the agent come back
    // when one is replaced.
    void whilePlaying(int n, bool playing);
    void nightStart(const std::string& k);
    void gaiaCheck();
    void cinemaFadeOut();
    void travelToBase();
    void foodMission(const char* op);
    void playerToCamera();
    void brain(bool on);
    void hudCanvas(bool on);
    void startAudioFade();

    bool fadeAudio_ = false;
    float fadeStartVolume_ = 1.0f;
};

}  // namespace corvalt
