#pragma once
// SoundManager: the scene's way of playing sound cues by name, without
// position or at an object, and of stopping them. The static helpers go
// through the scene's sound manager when there is one, and straight to the
// audio service otherwise, so a component plays its cues either way.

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
    static void describe(eng::TypeBuilder<SoundManager>& t);

    void awake() override;
    void start() override;

    void SoundSonido(const std::string& esteClip);
    void SoundSonido3D(const std::string& esteClip, eng::GameObject* mPos, float volume = 1.0f);
    void StopSonido(const std::string& esteClip);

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
