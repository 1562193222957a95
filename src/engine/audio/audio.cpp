/*
 * Answers each audio request without making a sound: it updates a little state, then passes an
 * event to record(), which traces it if there is a log and appends it to the list. Voices sit in a
 * map by id with the seconds they have left; update() counts these down, and a voice is playing
 * exactly while it is in the map. Cue counts are worked out from the event list, so clear() resets
 * them but leaves voices and playlist state alone.
 */
#include "engine/audio/audio.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace eng {

namespace {
// %g drops trailing zeros, so 1.0 prints as 1 and 0.50 as 0.5.
std::string num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}
}  // namespace

std::string AudioEvent::describe() const {
    // Called only for kinds that may carry a position. Text beyond 95 characters is cut here,
    // while the event itself keeps the full path.
    auto where = [&] {
        char buf[96];
        std::snprintf(buf, sizeof buf, " at %s (%.2f, %.2f, %.2f)", object.c_str(), static_cast<double>(position.x),
                      static_cast<double>(position.y), static_cast<double>(position.z));
        return std::string(buf);
    };
    switch (kind) {
        case Kind::Play: return "cue: play '" + name + "' volume " + num(volume);
        case Kind::PlayAt: return "cue: play '" + name + "'" + where() + " volume " + num(volume);
        case Kind::Stop: return "cue: stop '" + name + "'";
        case Kind::PlaylistChange: return "music: change to '" + name + "'";
        case Kind::PlaylistRestart: return "music: restart";
        case Kind::PlaylistFade: return "music: fade to " + num(volume) + " over " + num(seconds) + " s";
        case Kind::VoicePlay:
            return "voice " + std::to_string(voice) + ": play '" + name + "'" + (object.empty() ? "" : where()) +
                   " volume " + num(volume) + (loop ? " loop" : "");
        case Kind::VoiceStop: return "voice " + std::to_string(voice) + ": stop";
        case Kind::VoiceVolume: return "voice " + std::to_string(voice) + ": volume " + num(volume);
        case Kind::VoiceLoop: return "voice " + std::to_string(voice) + (loop ? ": loop on" : ": loop off");
        case Kind::MasterVolume: return "audio: master volume " + num(volume);
    }
    return {};
}

void RecordingAudio::record(AudioEvent e) {
    // Described first, because the move on the next line takes the event's strings away.
    if (trace_) trace_->info(e.describe());
    events_.push_back(std::move(e));
}

void RecordingAudio::playCue(std::string_view cue, float volume) {
    AudioEvent e{AudioEvent::Kind::Play, std::string(cue)};
    e.volume = volume;
    record(std::move(e));
}

void RecordingAudio::playCueAt(std::string_view cue, GameObject& at, float volume) {
    AudioEvent e{AudioEvent::Kind::PlayAt, std::string(cue)};
    e.volume = volume;
    e.object = at.path();
    // Path and position are copied now, so the event stays valid after the object moves or dies.
    e.position = at.transform().position();
    record(std::move(e));
}

void RecordingAudio::stopCue(std::string_view cue) { record({AudioEvent::Kind::Stop, std::string(cue)}); }

void RecordingAudio::playlistChange(std::string_view clip) {
    playlistClip_ = std::string(clip);
    record({AudioEvent::Kind::PlaylistChange, std::string(clip)});
}

void RecordingAudio::playlistRestart() { record({AudioEvent::Kind::PlaylistRestart, playlistClip_}); }

void RecordingAudio::playlistFade(float targetVolume, float seconds) {
    // Nothing is heard, so the fade lands at once; the request is what counts.
    playlistVolume_ = targetVolume;
    AudioEvent e{AudioEvent::Kind::PlaylistFade, playlistClip_};
    e.volume = targetVolume;
    e.seconds = seconds;
    record(std::move(e));
}

VoiceId RecordingAudio::playClip(const VoiceRequest& voice) {
    const VoiceId id = nextVoice_++;
    voices_[id] = {voice.clip, clipLength(voice.clip), voice.loop, voice.volume};
    AudioEvent e{AudioEvent::Kind::VoicePlay, voice.clip};
    e.volume = voice.volume;
    e.loop = voice.loop;
    e.voice = id;
    // A voice with no living object stays 2D: its empty object name makes describe() leave out the
    // position.
    if (GameObject* o = voice.at.get()) {
        e.object = o->path();
        e.position = o->transform().position();
    }
    record(std::move(e));
    return id;
}

void RecordingAudio::stopVoice(VoiceId voice) {
    auto it = voices_.find(voice);
    // A voice that has ended or was stopped already leaves no event.
    if (it == voices_.end()) return;
    // The clip name is copied out before erase() invalidates the iterator.
    AudioEvent e{AudioEvent::Kind::VoiceStop, it->second.clip};
    e.voice = voice;
    voices_.erase(it);
    record(std::move(e));
}

void RecordingAudio::setVoiceVolume(VoiceId voice, float volume) {
    auto it = voices_.find(voice);
    // Repeating the current volume records nothing, so a caller may set it each frame without
    // filling the list.
    if (it == voices_.end() || it->second.volume == volume) return;
    it->second.volume = volume;
    AudioEvent e{AudioEvent::Kind::VoiceVolume, it->second.clip};
    e.volume = volume;
    e.voice = voice;
    record(std::move(e));
}

void RecordingAudio::setVoiceLoop(VoiceId voice, bool loop) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.loop == loop) return;
    // With the loop switched off, the voice plays out its current round and update() then removes
    // it.
    it->second.loop = loop;
    AudioEvent e{AudioEvent::Kind::VoiceLoop, it->second.clip};
    e.loop = loop;
    e.voice = voice;
    record(std::move(e));
}

bool RecordingAudio::voicePlaying(VoiceId voice) const { return voices_.contains(voice); }

float RecordingAudio::clipLength(std::string_view clip) const {
    auto it = lengths_.find(clip);
    return it == lengths_.end() ? kDefaultClipLength : it->second;
}

void RecordingAudio::setMasterVolume(float volume) {
    master_ = volume;
    AudioEvent e{AudioEvent::Kind::MasterVolume, {}};
    e.volume = volume;
    record(std::move(e));
}

void RecordingAudio::update(double seconds) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        v.left -= seconds;
        // The small tolerance absorbs rounding: ten steps of 0.1 taken from 1.0 leave about 1e-16,
        // which counts as ended.
        if (v.left <= 1e-9) {
            // A long frame may span several rounds: with a 1 s clip, 0.2 s left and a 2.5 s frame,
            // the rest falls to -2.3 and three additions bring it to 0.7.
            if (v.loop) {
                const double len = clipLength(v.clip);
                // Adding a length of zero would never end the loop below, so such a voice stays at
                // 0 and goes on playing.
                if (len <= 0) {
                    v.left = 0;
                } else {
                    while (v.left <= 1e-9) v.left += len;
                }
                ++it;
                continue;
            }
            it = voices_.erase(it);  // a clip that ends is not a request: no event
        } else {
            ++it;
        }
    }
}

int RecordingAudio::played(std::string_view cue) const {
    int n = 0;
    for (const auto& e : events_)
        if ((e.kind == AudioEvent::Kind::Play || e.kind == AudioEvent::Kind::PlayAt) && e.name == cue) ++n;
    return n;
}

// Counts requests, whether or not the cue was playing.
int RecordingAudio::stopped(std::string_view cue) const {
    int n = 0;
    for (const auto& e : events_)
        if (e.kind == AudioEvent::Kind::Stop && e.name == cue) ++n;
    return n;
}

int RecordingAudio::voicesPlaying() const { return static_cast<int>(voices_.size()); }

}  // namespace eng
