/*
 * Plays and stops sound cues by name and switches the music playlist, mainly by handing names to
 * the world's audio service. Level operations land on the member methods, while the static helpers
 * prefer the live scene instance and otherwise reach the service themselves. Where the service is
 * absent, cue and playlist calls do nothing. The chase has both a cue name and a playlist clip
 * name, and stopping one does not touch the other.
 */
#include "audio/sound_manager.h"

#include "audio/audio_links.h"
#include "audio/cue_catalogue.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/world.h"

void SoundManager::describe(eng::TypeBuilder<SoundManager>& t) {
    // PistaFondo is overloaded, so the cast picks the version that takes a number; the bare member
    // pointer would be ambiguous.
    t.field("mMenu", &SoundManager::mMenu)
        .op("SoundSonido", &SoundManager::SoundSonido)
        .op("StopSonido", &SoundManager::StopSonido)
        .op("ForceChase", &SoundManager::ForceChase)
        .op("ForceStopChase", &SoundManager::ForceStopChase)
        .op("PistaFondo", static_cast<void (SoundManager::*)(int)>(&SoundManager::PistaFondo))
        .op("GameOver", &SoundManager::GameOver)
        .op("CambioAudio", &SoundManager::CambioAudio);
}

void SoundManager::awake() { claimInstance(); }

void SoundManager::start() {
    puedoCambiarAudio = true;
    suenaGamePlay = true;
    // Decoded during the level's loading rather than when the chase starts.
    if (eng::AudioCues* a = audio()) {
        a->preload(kChaseClip, true);
        a->preload(kChaseCue, false);
    }
}

void SoundManager::update() {
    if (world().input().keyDown(eng::Key::Num5)) SoundSonido(std::string(kChaseCue));
}

eng::AudioCues* SoundManager::audio() const { return world().services().audio; }

void SoundManager::SoundSonido(const std::string& esteClip) {
    if (eng::AudioCues* a = audio()) a->playCue(esteClip);
}

void SoundManager::SoundSonido3D(const std::string& esteClip, eng::GameObject* mPos, float volume) {
    eng::AudioCues* a = audio();
    if (!a) return;
    if (mPos)
        a->playCueAt(esteClip, *mPos, volume);
    else
        a->playCue(esteClip, volume);
}

void SoundManager::StopSonido(const std::string& esteClip) {
    if (eng::AudioCues* a = audio()) a->stopCue(esteClip);
}

void SoundManager::ForceChase() { SoundSonido(std::string(kChaseCue)); }

void SoundManager::ForceStopChase() { StopSonido(std::string(kChaseCue)); }

void SoundManager::PistaFondo(int pista) {
    // Stored before the lookup, so an unknown number is remembered too: after PistaFondo(7) the
    // current music goes on, and a later PistaFondo() also switches nothing.
    pistaNum = pista;
    PistaFondo();
}

void SoundManager::PistaFondo() {
    const auto clip = corvalt::audio::pistaClip(pistaNum);
    if (!clip) return;
    if (eng::AudioCues* a = audio()) a->playlistChange(*clip);
}

void SoundManager::GameOver() {
    // Leaves pistaNum alone, so PistaFondo() afterwards goes back to the last numbered clip.
    if (eng::AudioCues* a = audio()) a->playlistChange(kGameOverClip);
}

void SoundManager::CambioAudio(bool persiguiendo) {
    corvalt::audiolinks::chaseMusic(persiguiendo);
}

void SoundManager::play(eng::World& world, std::string_view cue, float volume) {
    if (cue.empty()) return;
    SoundManager* m = Instance;
    // SoundSonido takes no volume, so only a cue at exactly 1.0 can go through the manager; one at
    // 0.5 goes straight to the service below.
    if (m && !m->destroyed() && volume == 1.0f) {
        m->SoundSonido(std::string(cue));
        return;
    }
    if (eng::AudioCues* a = world.services().audio) a->playCue(cue, volume);
}

void SoundManager::playAt(eng::World& world, std::string_view cue, eng::GameObject& at, float volume) {
    if (cue.empty()) return;
    // Any volume can take this path, unlike in play(), because SoundSonido3D passes it on.
    if (SoundManager* m = Instance; m && !m->destroyed()) {
        m->SoundSonido3D(std::string(cue), &at, volume);
        return;
    }
    if (eng::AudioCues* a = world.services().audio) a->playCueAt(cue, at, volume);
}

void SoundManager::stop(eng::World& world, std::string_view cue) {
    if (cue.empty()) return;
    if (SoundManager* m = Instance; m && !m->destroyed()) {
        m->StopSonido(std::string(cue));
        return;
    }
    if (eng::AudioCues* a = world.services().audio) a->stopCue(cue);
}

// ---- GestorAudioManager ----

void GestorAudioManager::describe(eng::TypeBuilder<GestorAudioManager>& t) {
    t.op("Play2D", &GestorAudioManager::Play2D).op("PlayReusable", &GestorAudioManager::PlayReusable);
}

// Uses the default volume of 1.0, so the cue goes through the scene's SoundManager while one is
// alive.
void GestorAudioManager::Play2D(const std::string& sonido) { SoundManager::play(world(), sonido); }

void GestorAudioManager::PlayReusable(const std::string& soundRe) { SoundManager::play(world(), soundRe); }
