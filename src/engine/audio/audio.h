#pragma once
// Audio as the game asks for it: named sound cues (played without position
// or at an object, with a volume; stopped by name, every instance), the music
// playlist (switched by clip name, restarted, faded) and clip voices for the
// audio sources on objects. Names are case-sensitive.
//
// A back end implements AudioCues. The recording one (RecordingAudio) plays
// nothing and keeps a list of what was asked: tests assert on it and the
// runner prints it with `--trace cues`. An SDL2 back end maps cue and clip
// names to sample data and mixes voices in its audio callback: everything
// here is a request from the main thread, and update() is called once per
// frame (end of frame) with the real frame time, so it can move positioned
// voices with their objects and advance fades.
//
// The world's audio system hands the back end each level's acoustics
// (RoomAcoustics, from the level's "audio" section) and a probe that tells
// whether walls stand between a sound and the listener.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/audio/room_acoustics.h"

namespace eng {

class GameObject;
class Log;

using VoiceId = std::uint32_t;  // 0 is "no voice"

struct VoiceRequest {
    std::string clip;
    float volume = 1.0f;
    bool loop = false;
    Ref<GameObject> at;  // positioned at this object while it lives; 2D when empty
};

class AudioCues {
public:
    virtual ~AudioCues() = default;

    // ---- sound cues ----
    virtual void playCue(std::string_view cue, float volume = 1.0f) = 0;
    virtual void playCueAt(std::string_view cue, GameObject& at, float volume = 1.0f) = 0;
    virtual void stopCue(std::string_view cue) = 0;

    // ---- the music playlist ----
    virtual void playlistChange(std::string_view clip) = 0;
    virtual void playlistRestart() = 0;
    virtual void playlistFade(float targetVolume, float seconds) = 0;

    // ---- clip voices (audio sources) ----
    virtual VoiceId playClip(const VoiceRequest& voice) = 0;
    virtual void stopVoice(VoiceId voice) = 0;
    virtual void setVoiceVolume(VoiceId voice, float volume) = 0;
    virtual void setVoiceLoop(VoiceId voice, bool loop) = 0;
    virtual bool voicePlaying(VoiceId voice) const = 0;
    virtual float clipLength(std::string_view clip) const = 0;  // seconds

    // ---- mixer ----
    virtual void setMasterVolume(float volume) = 0;
    virtual float masterVolume() const = 0;

    // ---- the room ----
    // True when something solid stands between the listener and a sound at
    // `source` (played at `owner`, which may be null). Called on the main
    // thread only.
    using OcclusionProbe = std::function<bool(const Vec3& listener, const Vec3& source, const GameObject* owner)>;
    virtual void setOcclusionProbe(OcclusionProbe /*probe*/) {}
    // The loaded level's acoustics: reverb send and tail, occlusion strength.
    virtual void setRoom(const RoomAcoustics& /*room*/) {}
    // Readies a sound ahead of its first use (decoding a music clip takes
    // a frame or two), so the first chase does not stutter.
    virtual void preload(std::string_view /*name*/, bool /*music*/) {}

    // Once per frame, real seconds.
    virtual void update(double /*seconds*/) {}
};

// What RecordingAudio keeps of each request.
struct AudioEvent {
    enum class Kind {
        Play,            // a cue without position
        PlayAt,          // a cue at an object
        Stop,            // every instance of a cue
        PlaylistChange,
        PlaylistRestart,
        PlaylistFade,
        VoicePlay,
        VoiceStop,
        VoiceVolume,
        VoiceLoop,
        MasterVolume,
    };
    AudioEvent(Kind k, std::string n) : kind(k), name(std::move(n)) {}
    Kind kind;
    std::string name;  // cue or clip
    float volume = 1.0f;
    std::string object;  // path of the object, for PlayAt and positioned voices
    Vec3 position{0, 0, 0};
    float seconds = 0;   // fade time
    bool loop = false;
    VoiceId voice = 0;
    std::string describe() const;  // the trace line
};

// Plays nothing, records everything. Voices "play" for their clip length
// (setClipLength, else kDefaultClipLength) of real time, or until stopped
// when they loop.
class RecordingAudio final : public AudioCues {
public:
    static constexpr float kDefaultClipLength = 1.0f;

    // With a log, every request is also written there as a trace line.
    explicit RecordingAudio(Log* trace = nullptr) : trace_(trace) {}

    void playCue(std::string_view cue, float volume = 1.0f) override;
    void playCueAt(std::string_view cue, GameObject& at, float volume = 1.0f) override;
    void stopCue(std::string_view cue) override;
    void playlistChange(std::string_view clip) override;
    void playlistRestart() override;
    void playlistFade(float targetVolume, float seconds) override;
    VoiceId playClip(const VoiceRequest& voice) override;
    void stopVoice(VoiceId voice) override;
    void setVoiceVolume(VoiceId voice, float volume) override;
    void setVoiceLoop(VoiceId voice, bool loop) override;
    bool voicePlaying(VoiceId voice) const override;
    float clipLength(std::string_view clip) const override;
    void setMasterVolume(float volume) override;
    float masterVolume() const override { return master_; }
    void update(double seconds) override;
    void setRoom(const RoomAcoustics& room) override { room_ = room; }
    void setOcclusionProbe(OcclusionProbe probe) override { probe_ = std::move(probe); }

    // ---- what tests read ----
    const RoomAcoustics& room() const { return room_; }
    const OcclusionProbe& occlusionProbe() const { return probe_; }
    const std::vector<AudioEvent>& events() const { return events_; }
    void clear() { events_.clear(); }
    // How many times a cue was played (2D and at objects) / stopped.
    int played(std::string_view cue) const;
    int stopped(std::string_view cue) const;
    const std::string& playlistClip() const { return playlistClip_; }
    float playlistVolume() const { return playlistVolume_; }
    void setClipLength(std::string clip, float seconds) { lengths_[std::move(clip)] = seconds; }
    int voicesPlaying() const;

private:
    void record(AudioEvent e);
    struct Voice {
        std::string clip;
        double left = 0;
        bool loop = false;
        float volume = 1.0f;
    };
    Log* trace_;
    std::vector<AudioEvent> events_;
    std::map<VoiceId, Voice> voices_;
    std::map<std::string, float, std::less<>> lengths_;
    VoiceId nextVoice_ = 1;
    std::string playlistClip_;
    float playlistVolume_ = 1.0f;
    float master_ = 1.0f;
    RoomAcoustics room_;
    OcclusionProbe probe_;
};

}  // namespace eng
