#include "audio/sound_manager.h"

#include "engine/audio/audio.h"
#include "engine/scene/world.h"

void SoundManager::describe(eng::TypeBuilder<SoundManager>& t) {
    t.field("mMenu", &SoundManager::mMenu)
        .op("SoundSonido", &SoundManager::SoundSonido)
        .op("StopSonido", &SoundManager::StopSonido);
}

void SoundManager::awake() { claimInstance(); }

void SoundManager::start() {
    puedoCambiarAudio = true;
    suenaGamePlay = true;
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

void SoundManager::play(eng::World& world, std::string_view cue, float volume) {
    if (cue.empty()) return;
    SoundManager* m = Instance;
    if (m && !m->destroyed() && volume == 1.0f) {
        m->SoundSonido(std::string(cue));
        return;
    }
    if (eng::AudioCues* a = world.services().audio) a->playCue(cue, volume);
}

void SoundManager::playAt(eng::World& world, std::string_view cue, eng::GameObject& at, float volume) {
    if (cue.empty()) return;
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
