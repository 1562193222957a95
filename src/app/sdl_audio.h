#pragma once
// SdlAudio: the game's sound cues, music playlist and clip voices played
// through an SDL2 audio device (48 kHz float stereo, mixed in SDL's audio
// callback).
//
// Sounds by name: data/audio/NAME.wav (read with SDL_LoadWAV) or
// data/audio/NAME.ogg, converted once to the device's format. A name with
// no file gets a short synthesised placeholder (a blip whose pitch comes
// from the name; a quiet drone for playlist clips), so every cue is heard.
// Names are only ever file stems: one with a path separator or a leading
// dot is never looked up on disk.
//
// Positioned sounds follow their object while it lives and fall off with
// the distance from the listener (the front end puts it at the main
// camera): full volume within kNearDistance, then near / distance, silent
// beyond kFarDistance; they pan towards the side they are on. A sound with
// a wall between it and the listener (the occlusion probe) is muffled: up to
// kOcclusionGain quieter and low-passed down to kOcclusionCutoff, eased in
// and out over kOcclusionEase so a sound passing a corner does not jump.
//
// Every sound but the music also feeds the room's reverb (RoomReverb) by
// the level's send. The music changes clips by cross-fading over
// kCrossFade (equal power, the old clip going on under the new one), and
// every change of a voice's level is ramped across one mixing block; a
// stopped voice fades out over kRelease and a looping one fades in over
// kLoopAttack; peaks above 0.7 are bent softly towards full scale. Nothing
// clicks.
//
// Everything but the mixing runs on the main thread; the voices are shared
// with the audio thread under SDL's device lock.

#include <SDL.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/sdl_audio_reverb.h"
#include "engine/audio/audio.h"

namespace eng {
class Log;
}

namespace corvalt::app {

class SdlAudio final : public eng::AudioCues {
public:
    static constexpr int kRate = 48000;
    static constexpr float kNearDistance = 1.0f;
    static constexpr float kFarDistance = 40.0f;
    static constexpr float kOcclusionGain = 0.35f;      // level of a fully blocked sound
    static constexpr float kOcclusionCutoff = 700.0f;   // Hz, low-pass of a fully blocked sound
    static constexpr float kOcclusionEase = 0.12f;      // seconds from open to blocked
    static constexpr float kCrossFade = 1.5f;           // seconds
    static constexpr float kLoopAttack = 0.005f;        // seconds of fade-in of a looping clip voice
    static constexpr float kRelease = 0.008f;           // seconds of fade-out of a stopped voice

    // `root` holds data/audio. Until openDevice() succeeds nothing plays
    // by itself, and mix() can be driven by hand (the tests).
    SdlAudio(std::filesystem::path root, eng::Log& log, eng::Log* trace = nullptr);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // False, with one log line, when no device opens (the game goes on silent).
    bool openDevice();
    bool deviceOpen() const { return device_ != 0; }

    void setListener(const eng::Vec3& position, const eng::Vec3& right);

    // ---- AudioCues ----
    void playCue(std::string_view cue, float volume = 1.0f) override;
    void playCueAt(std::string_view cue, eng::GameObject& at, float volume = 1.0f) override;
    void stopCue(std::string_view cue) override;
    void playlistChange(std::string_view clip) override;
    void playlistRestart() override;
    void playlistFade(float targetVolume, float seconds) override;
    eng::VoiceId playClip(const eng::VoiceRequest& voice) override;
    void stopVoice(eng::VoiceId voice) override;
    void setVoiceVolume(eng::VoiceId voice, float volume) override;
    void setVoiceLoop(eng::VoiceId voice, bool loop) override;
    bool voicePlaying(eng::VoiceId voice) const override;
    float clipLength(std::string_view clip) const override;
    void setMasterVolume(float volume) override;
    float masterVolume() const override;
    void update(double seconds) override;
    void setOcclusionProbe(OcclusionProbe probe) override;
    void setRoom(const eng::RoomAcoustics& room) override;
    void preload(std::string_view name, bool music) override { (void)sample(name, music); }

    // Mixes `frames` stereo frames into `out` (interleaved L R), as the
    // device's callback does.
    void mix(float* out, int frames);
    float playlistVolume() const;
    const std::string& playlistClip() const { return playlistClip_; }
    int voiceCount() const;
    int musicVoiceCount() const;  // more than one while a cross-fade runs

    struct Sample {
        std::vector<float> frames;  // interleaved stereo at kRate
        bool placeholder = false;
        float seconds() const { return static_cast<float>(frames.size() / 2) / kRate; }
    };
    // The sound behind a name, loaded (or made) once.
    std::shared_ptr<const Sample> sample(std::string_view name, bool music) const;

private:
    struct Voice {
        eng::VoiceId id = 0;
        std::shared_ptr<const Sample> sample;
        std::size_t frame = 0;
        float volume = 1;
        bool loop = false;
        bool music = false;
        std::string cue;  // for stopCue, the clip's name for music; empty for clip voices
        eng::Ref<eng::GameObject> at;
        bool positioned = false;
        eng::Vec3 position{0, 0, 0};
        float gainL = 1, gainR = 1;    // where distance and side put it
        float appliedL = -1, appliedR = -1;  // what the last block ended on; < 0 before the first
        // Music: 0..1 along the cross-fade, moved by fadeStep each frame;
        // a voice fading out goes once it is silent. Looping clip voices
        // fade in the same way, briefly.
        float fade = 1, fadeStep = 0;
        // Occlusion: 0 open .. 1 blocked, eased towards its target, and the
        // low-pass that muffles it.
        float occlusion = 0, occlusionTarget = 0;
        float lowL = 0, lowR = 0;
        bool stopping = false;  // stopped: fading out, no longer counted as playing
    };
    static void callback(void* self, Uint8* stream, int bytes);
    eng::VoiceId start(Voice v);
    void place(Voice& v) const;
    void trace(const eng::AudioEvent& e) const;
    void mixVoice(Voice& v, float* out, float* send, int frames);
    void crossFadeTo(std::string_view clip);  // under the lock
    void release(Voice& v);                   // under the lock

    std::filesystem::path root_;
    eng::Log& log_;
    eng::Log* trace_;
    SDL_AudioDeviceID device_ = 0;
    bool audioStarted_ = false;
    mutable std::mutex mutex_;  // the voices and levels, shared with the audio thread
    std::vector<Voice> voices_;
    eng::VoiceId nextId_ = 1;
    float master_ = 1;
    std::string playlistClip_;
    eng::VoiceId musicVoice_ = 0;
    float playlistVolume_ = 1;
    float fadeFrom_ = 1, fadeTo_ = 1;
    double fadeTime_ = 0, fadeLength_ = 0;
    eng::Vec3 listener_{0, 0, 0};
    eng::Vec3 listenerRight_{1, 0, 0};
    OcclusionProbe probe_;  // main thread only
    eng::RoomAcoustics room_;
    RoomReverb reverb_;
    std::vector<float> send_;  // the reverb's input for one block
    mutable std::map<std::string, std::shared_ptr<const Sample>, std::less<>> samples_;
};

}  // namespace corvalt::app
