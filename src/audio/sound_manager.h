#pragma once
// SoundManager: the scene's way of playing sound cues by name, without
// position or at an object, and of stopping them; of switching the music
// playlist by number (PistaFondo), to the game-over clip (GameOver) and to
// the chase (CambioAudio, which the game director owns). The static helpers
// go through the scene's sound manager when there is one, and straight to
// the audio service otherwise, so a component plays its cues either way.
//
// Level operations: SoundSonido(cue), StopSonido(cue), ForceChase,
// ForceStopChase, PistaFondo(n), GameOver, CambioAudio(chasing).
// The number key 5 plays the chase cue (a development key).
//
// One per scene: a second one destroys its own object at creation.

#include <string>
#include <string_view>

#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/single_instance.h"

namespace eng {
class AudioCues;
class World;
}  // namespace eng

class SoundManager : public eng::Component, public eng::SingleInstance<SoundManager> {
public:
    static constexpr std::string_view kChaseCue = "chasemusic";
    static constexpr std::string_view kGameOverClip = "Chase";
    static constexpr std::string_view kChaseClip = "Persecucion";  // the director's, readied here

    static void describe(eng::TypeBuilder<SoundManager>& t);

    void awake() override;
    void start() override;
    void update() override;

    void SoundSonido(const std::string& esteClip);
    void SoundSonido3D(const std::string& esteClip, eng::GameObject* mPos, float volume = 1.0f);
    void StopSonido(const std::string& esteClip);
    void ForceChase();
    void ForceStopChase();
    // Remembers `pista` and switches the playlist to its clip (numbers 0-3,
    // 99, 100; any other switches nothing). Without a number: the clip of the
    // number last asked for, again.
    void PistaFondo(int pista);
    void PistaFondo();
    void GameOver();
    // The game director's music switch: its chase clip while an enemy chases,
    // else the level's gameplay clip. Nothing without a director.
    void CambioAudio(bool persiguiendo);

    static void play(eng::World& world, std::string_view cue, float volume = 1.0f);
    static void playAt(eng::World& world, std::string_view cue, eng::GameObject& at, float volume = 1.0f);
    static void stop(eng::World& world, std::string_view cue);

    bool puedoCambiarAudio = false;
    bool suenaGamePlay = false;
    std::string mMenu = "MainMenu";
    int pistaNum = 0;
    bool iniciado = false;

private:
    eng::AudioCues* audio() const;
};

// GestorAudioManager: two level operations that play a cue without
// position: Play2D(cue), fire and forget, and PlayReusable(cue).
class GestorAudioManager : public eng::Component {
public:
    static void describe(eng::TypeBuilder<GestorAudioManager>& t);

    void Play2D(const std::string& sonido);
    void PlayReusable(const std::string& soundRe);
};
