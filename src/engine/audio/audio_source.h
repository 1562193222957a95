#pragma once
// AudioSource: a clip player on an object, positioned at it.
//
// Level fields: "clip" (clip name), "volume" (0..1), "loop", "playOnAwake"
// (plays each time it becomes enabled). Operations for level wiring: Play,
// PlayOneShot(clip), Stop, SetVolume(v), SetLoop(b), SetClip(name).
// Disabling or destroying the source stops its sounds. Without an audio
// service every call is silent and isPlaying() is false.

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {

class AudioSource : public Component {
public:
    static void describe(TypeBuilder<AudioSource>& t);

    void onEnable() override;
    void onDisable() override;

    // Plays `clip` from its start (restarting it when it plays already).
    void Play();
    // Plays another clip over whatever plays, once, at `volume` times the
    // source's volume; Stop ends it too.
    void PlayOneShot(const std::string& oneShotClip);
    void PlayOneShotScaled(const std::string& oneShotClip, float volumeScale);
    void Stop();
    void SetVolume(float v);
    void SetLoop(bool l);
    void SetClip(const std::string& name);

    bool isPlaying() const;
    float clipLength() const;  // seconds, of `clip`

    std::string clip;
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = false;

private:
    AudioCues* audio() const;
    struct OneShot {
        VoiceId voice;
        float scale;
    };
    VoiceId voice_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace eng
