/*
 * Turns a component's fields and calls into voice requests to the world's audio service. One main
 * voice plays the source's own clip, and a list of one-shots plays over it; only their ids are
 * kept here, so whether they still sound is asked of the service. Stop, which onDisable also runs,
 * ends both kinds.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/scene/world.h"

namespace eng {

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    // The sound registrations in module.cpp refer to "clip", "PlayOneShot" and "SetClip" by these
    // strings, so they have to change together.
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .op("Play", &AudioSource::Play)
        .op("PlayOneShot", &AudioSource::PlayOneShot)
        .op("Stop", &AudioSource::Stop)
        .op("SetVolume", &AudioSource::SetVolume)
        .op("SetLoop", &AudioSource::SetLoop)
        .op("SetClip", &AudioSource::SetClip);
}

AudioCues* AudioSource::audio() const { return world().services().audio; }

void AudioSource::onEnable() {
    if (playOnAwake) Play();
}

void AudioSource::onDisable() { Stop(); }

void AudioSource::Play() {
    AudioCues* a = audio();
    if (!a) return;
    if (voice_) a->stopVoice(voice_);
    // Cleared before the clip check, so a Play that fails leaves no old id behind.
    voice_ = 0;
    if (clip.empty()) {
        log().warning("AudioSource on " + gameObject().path() + ": Play without a clip");
        return;
    }
    voice_ = a->playClip({clip, std::clamp(volume, 0.0f, 1.0f), loop, Ref<GameObject>(&gameObject())});
}

void AudioSource::PlayOneShot(const std::string& oneShotClip) { PlayOneShotScaled(oneShotClip, 1.0f); }

void AudioSource::PlayOneShotScaled(const std::string& oneShotClip, float volumeScale) {
    AudioCues* a = audio();
    if (!a || oneShotClip.empty()) return;
    // Ended one-shots are dropped here, which keeps the list from growing with every shot.
    std::erase_if(oneShots_, [a](const OneShot& s) { return !a->voicePlaying(s.voice); });
    const float v = std::clamp(volume * volumeScale, 0.0f, 1.0f);
    // Keeps the scale, not the product, so SetVolume can work it out afresh: scale 0.8 gives 0.4
    // at volume 0.5 and 0.8 at volume 1.
    oneShots_.push_back({a->playClip({oneShotClip, v, false, Ref<GameObject>(&gameObject())}), volumeScale});
}

void AudioSource::Stop() {
    AudioCues* a = audio();
    if (!a) return;
    if (voice_) a->stopVoice(voice_);
    voice_ = 0;
    for (const OneShot& s : oneShots_) a->stopVoice(s.voice);
    oneShots_.clear();
}

void AudioSource::SetVolume(float v) {
    volume = v;
    AudioCues* a = audio();
    if (!a) return;
    if (voice_) a->setVoiceVolume(voice_, std::clamp(volume, 0.0f, 1.0f));
    for (const OneShot& s : oneShots_) a->setVoiceVolume(s.voice, std::clamp(volume * s.scale, 0.0f, 1.0f));
}

void AudioSource::SetLoop(bool l) {
    loop = l;
    // Reaches the main voice only; one-shots are requested without a loop and stay so.
    if (AudioCues* a = audio(); a && voice_) a->setVoiceLoop(voice_, loop);
}

// A playing voice keeps its old clip until the next Play, though clipLength() answers for the new
// one at once.
void AudioSource::SetClip(const std::string& name) { clip = name; }

bool AudioSource::isPlaying() const {
    AudioCues* a = audio();
    if (!a) return false;
    // The id stays set after a clip runs out, so a nonzero id alone does not mean sound.
    if (voice_ && a->voicePlaying(voice_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [a](const OneShot& s) { return a->voicePlaying(s.voice); });
}

float AudioSource::clipLength() const {
    AudioCues* a = audio();
    return a && !clip.empty() ? a->clipLength(clip) : 0.0f;
}

}  // namespace eng
