/*
 * Mixes the game's sound in software and feeds it to an SDL device. Play calls fetch a decoded
 * Sample through sample(), wrap it in a Voice and add it to voices_; SDL's callback runs mix(),
 * which sums the voices, adds reverb, drops finished voices and limits the result. In between,
 * update() moves positioned voices, advances the playlist fade and refreshes occlusion on the main
 * thread. mutex_ guards what the mixer shares with the other calls, while the sample cache and the
 * playlist's clip name are read without it and so must stay out of the mixer.
 */
#include "app/sdl_audio.h"

// The decoder itself is in libstb; only its declarations are wanted here.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/level/sound_names.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace corvalt::app {

namespace {

// FNV-1a hash. It depends on the bytes of the name alone, so a cue without a file sounds the same
// in each run.
std::uint32_t hashName(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// Converts any SDL sample format to float stereo at the mixer's rate.
bool convert(SDL_AudioFormat format, Uint8 channels, int rate, const Uint8* data, Uint32 bytes,
             std::vector<float>& out) {
    const int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    if (frameBytes <= 0 || rate <= 0) return false;
    SDL_AudioStream* stream = SDL_NewAudioStream(format, channels, rate, AUDIO_F32SYS, 2, SdlAudio::kRate);
    if (!stream) return false;
    // SDL's resampler holds back the tail of what it was given, flush or
    // not; a run of silence behind the sound pushes it all out, and the
    // result is cut back to the sound's own length.
    const std::size_t inFrames = bytes / static_cast<Uint32>(frameBytes);
    const std::size_t wanted = static_cast<std::size_t>(
        std::llround(static_cast<double>(inFrames) * SdlAudio::kRate / static_cast<double>(rate)));
    const bool unsignedSamples = !SDL_AUDIO_ISSIGNED(format);
    // Silence is the middle of the range, which for unsigned 8-bit samples is 0x80; zeros there
    // would be a full negative swing.
    std::vector<Uint8> silence(static_cast<std::size_t>(frameBytes) * 4096,
                               unsignedSamples && SDL_AUDIO_BITSIZE(format) == 8 ? 0x80 : 0);
    bool ok = SDL_AudioStreamPut(stream, data, static_cast<int>(bytes)) == 0 &&
              SDL_AudioStreamPut(stream, silence.data(), static_cast<int>(silence.size())) == 0 &&
              SDL_AudioStreamFlush(stream) == 0;
    out.clear();
    std::vector<float> chunk(8192);
    while (ok && out.size() < wanted * 2) {
        const int got = SDL_AudioStreamGet(stream, chunk.data(), static_cast<int>(chunk.size() * sizeof(float)));
        if (got < 0) ok = false;
        if (got <= 0) break;
        out.insert(out.end(), chunk.begin(), chunk.begin() + got / static_cast<int>(sizeof(float)));
    }
    SDL_FreeAudioStream(stream);
    if (out.size() > wanted * 2) out.resize(wanted * 2);
    return ok;
}

// A short blip for a cue that has no sound file: its pitch and shape come
// from the name, so different cues are told apart by ear.
std::vector<float> blip(std::string_view name) {
    const std::uint32_t h = hashName(name);
    // One of 24 semitones over two octaves from 330 Hz: a remainder of 12 gives 660 Hz. Bit 8 of
    // the hash decides separately whether the tone steps up to 1.5 times its pitch after 0.09 s.
    const float f0 = 330.0f * std::pow(2.0f, static_cast<float>(h % 24) / 12.0f);
    const bool twoTone = (h >> 8) & 1u;
    const int n = static_cast<int>(0.24f * SdlAudio::kRate);
    std::vector<float> out(static_cast<std::size_t>(n) * 2);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / SdlAudio::kRate;
        const float f = twoTone && t > 0.09f ? f0 * 1.5f : f0;
        const float env = std::min(t / 0.005f, 1.0f) * std::exp(-t * 14.0f);
        const float s = 0.35f * env * (std::sin(2 * eng::kPi * f * t) + 0.3f * std::sin(4 * eng::kPi * f * t));
        out[static_cast<std::size_t>(i) * 2] = out[static_cast<std::size_t>(i) * 2 + 1] = s;
    }
    return out;
}

// A quiet four-second drone for a playlist clip with no file; every partial
// makes whole cycles in the loop, so it loops without a click.
std::vector<float> drone(std::string_view name) {
    const std::uint32_t h = hashName(name);
    constexpr float kLoop = 4.0f;
    // Four seconds hold whole cycles only of multiples of 0.25 Hz, hence the rounding. A base of
    // 55 Hz makes 220 cycles, its 82.5 Hz partial 330 and its 110 Hz partial 440.
    const float base = std::round((55.0f + static_cast<float>(h % 40)) * kLoop) / kLoop;
    const float partials[3] = {base, std::round(base * 1.5f * kLoop) / kLoop, base * 2};
    const int n = static_cast<int>(kLoop * SdlAudio::kRate);
    std::vector<float> out(static_cast<std::size_t>(n) * 2);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / SdlAudio::kRate;
        const float swell = 0.75f + 0.25f * std::sin(2 * eng::kPi * t / kLoop);
        float s = 0;
        for (float f : partials) s += std::sin(2 * eng::kPi * f * t);
        s *= 0.05f * swell;
        out[static_cast<std::size_t>(i) * 2] = s * 0.9f;
        out[static_cast<std::size_t>(i) * 2 + 1] = s;
    }
    return out;
}

// Leaves the mix alone below kKnee and bends the peaks above it smoothly
// towards full scale: many loud sounds at once round off instead of
// clipping with a crack.
constexpr float kKnee = 0.7f;
float limit(float x) {
    const float a = std::abs(x);
    if (a <= kKnee) return x;
    // At the knee the curve has the value and slope of the straight part, so there is no kink. A
    // peak of 1.0 comes out near 0.93, and larger ones approach 1.
    const float bent = kKnee + (1.0f - kKnee) * std::tanh((a - kKnee) / (1.0f - kKnee));
    return x < 0 ? -bent : bent;
}

eng::AudioEvent event(eng::AudioEvent::Kind kind, std::string_view name, float volume = 1.0f) {
    eng::AudioEvent e(kind, std::string(name));
    e.volume = volume;
    return e;
}

}  // namespace

SdlAudio::SdlAudio(std::filesystem::path root, eng::Log& log, eng::Log* trace)
    : root_(std::move(root)), log_(log), trace_(trace) {
    reverb_.configure(kRate, room_.reverbTime, room_.damping);
    send_.assign(4096, 0.0f);
}

SdlAudio::~SdlAudio() {
    // The device is closed first: that ends the callback, which still uses the members about to be
    // destroyed.
    if (device_) SDL_CloseAudioDevice(device_);
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::openDevice() {
    if (device_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_.warning(std::string("SdlAudio: no sound (") + SDL_GetError() + "); the game runs silent");
        return false;
    }
    audioStarted_ = true;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudio::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts to what the device takes
    if (!device_) {
        log_.warning(std::string("SdlAudio: no sound device (") + SDL_GetError() + "); the game runs silent");
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudio::callback(void* self, Uint8* stream, int bytes) {
    // mix() adds to the buffer, so it has to start from zero. A stereo frame is two floats: 8192
    // bytes make 1024 frames.
    std::memset(stream, 0, static_cast<std::size_t>(bytes));
    static_cast<SdlAudio*>(self)->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

// Loads a sound once and keeps it by name. Cues and music have separate keys because their
// placeholders differ, a blip or a drone. The placeholder of an unreadable file is cached too, so
// its error is logged once per key. The cache has no lock of its own: call this from the main
// thread, never from the mixer.
std::shared_ptr<const SdlAudio::Sample> SdlAudio::sample(std::string_view name, bool music) const {
    const std::string key = std::string(music ? "music:" : "cue:") + std::string(name);
    if (auto it = samples_.find(key); it != samples_.end()) return it->second;
    auto s = std::make_shared<Sample>();
    bool loaded = false;
    if (const auto file = eng::soundFile(root_, name); !file.empty()) {
        if (file.extension() == ".wav") {
            SDL_AudioSpec wavFormat{};
            Uint8* buf = nullptr;
            Uint32 len = 0;
            if (SDL_LoadWAV(file.string().c_str(), &wavFormat, &buf, &len)) {
                loaded = convert(wavFormat.format, wavFormat.channels, wavFormat.freq, buf, len, s->frames);
                SDL_FreeWAV(buf);
            }
            if (!loaded) log_.error("SdlAudio: cannot read '" + file.string() + "': " + SDL_GetError());
        } else {
            int channels = 0, rate = 0;
            short* pcm = nullptr;
            const int n = stb_vorbis_decode_filename(file.string().c_str(), &channels, &rate, &pcm);
            if (n > 0 && pcm && channels > 0) {
                // stb_vorbis returns the count per channel, so n is multiplied by the channels to
                // get the number of shorts. The buffer comes from malloc and goes back through
                // free.
                loaded = convert(AUDIO_S16SYS, static_cast<Uint8>(channels), rate, reinterpret_cast<const Uint8*>(pcm),
                                 static_cast<Uint32>(n * channels) * sizeof(short), s->frames);
            }
            std::free(pcm);
            if (!loaded) log_.error("SdlAudio: cannot read '" + file.string() + "'");
        }
    }
    if (!loaded || s->frames.empty()) {
        s->frames = music ? drone(name) : blip(name);
        s->placeholder = true;
    }
    samples_[key] = s;
    return s;
}

void SdlAudio::trace(const eng::AudioEvent& e) const {
    if (trace_) trace_->info(e.describe());
}

// Sets the left and right gain from distance and side. Full level holds up to kNearDistance, then
// falls as kNearDistance / dist, and is zero from kFarDistance on. A sound straight to the right
// keeps g in the right ear and 0.4 g in the left; one straight ahead has g in both. Callers hold
// mutex_, as the mixer reads these gains.
void SdlAudio::place(Voice& v) const {
    if (!v.positioned) {
        v.gainL = v.gainR = 1;
        return;
    }
    const eng::Vec3 d = v.position - listener_;
    const float dist = glm::length(d);
    float g = dist <= kNearDistance ? 1.0f : kNearDistance / dist;
    if (dist >= kFarDistance) g = 0;
    // Part of the sound leans to its side; the rest stays in both ears.
    const float side = dist > 1e-4f ? std::clamp(glm::dot(d / dist, listenerRight_), -1.0f, 1.0f) : 0.0f;
    v.gainL = g * (1.0f - 0.6f * std::max(side, 0.0f));
    v.gainR = g * (1.0f - 0.6f * std::max(-side, 0.0f));
}

// Takes the lock itself, so a caller must not hold it. place() runs before the voice joins the
// list, so the first block mixed has the right gains.
eng::VoiceId SdlAudio::start(Voice v) {
    std::lock_guard lock(mutex_);
    v.id = nextId_++;
    place(v);
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void SdlAudio::release(Voice& v) {
    // A sound cut off mid-wave clicks; a few milliseconds down do not.
    if (v.stopping) return;
    v.stopping = true;
    v.loop = false;
    // The step is per output frame: a voice at full level reaches zero after kRelease seconds, and
    // mix() then drops it. One caught during its fade-in starts down from the level it had.
    v.fadeStep = -1.0f / (kRelease * kRate);
}

void SdlAudio::setOcclusionProbe(OcclusionProbe probe) { probe_ = std::move(probe); }

void SdlAudio::setRoom(const eng::RoomAcoustics& room) {
    std::lock_guard lock(mutex_);
    // The reverb is set up again only when its own parameters change; mixVoice() reads the other
    // levels from room_ in each block.
    if (room.reverbTime != room_.reverbTime || room.damping != room_.damping)
        reverb_.configure(kRate, room.reverbTime, room.damping);
    room_ = room;
}

void SdlAudio::setListener(const eng::Vec3& position, const eng::Vec3& right) {
    std::lock_guard lock(mutex_);
    listener_ = position;
    // Normalising a zero vector would give NaN gains, so a direction of no length falls back to
    // the x axis.
    listenerRight_ = glm::length(right) > 1e-6f ? glm::normalize(right) : eng::Vec3(1, 0, 0);
    for (Voice& v : voices_) place(v);
}

void SdlAudio::playCue(std::string_view cue, float volume) {
    trace(event(eng::AudioEvent::Kind::Play, cue, volume));
    Voice v;
    v.sample = sample(cue, false);
    v.volume = volume;
    v.cue = cue;
    start(std::move(v));
}

void SdlAudio::playCueAt(std::string_view cue, eng::GameObject& at, float volume) {
    eng::AudioEvent e = event(eng::AudioEvent::Kind::PlayAt, cue, volume);
    e.object = at.path();
    e.position = at.transform().position();
    trace(e);
    Voice v;
    v.sample = sample(cue, false);
    v.volume = volume;
    v.cue = cue;
    v.at = &at;
    v.positioned = true;
    v.position = e.position;
    start(std::move(v));
}

void SdlAudio::stopCue(std::string_view cue) {
    trace(event(eng::AudioEvent::Kind::Stop, cue));
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (!v.music && v.cue == cue) release(v);
}

void SdlAudio::playlistChange(std::string_view clip) {
    trace(event(eng::AudioEvent::Kind::PlaylistChange, clip));
    if (clip == playlistClip_ && voicePlaying(musicVoice_)) return;  // already the music playing
    playlistClip_ = clip;
    auto s = sample(clip, true);  // loaded before the lock: decoding takes a while
    std::lock_guard lock(mutex_);
    crossFadeTo(clip);
    // Back to a clip that is still fading out: it turns round and comes back.
    for (Voice& v : voices_)
        if (v.music && !v.stopping && v.cue == clip && v.fadeStep < 0) {
            // Flipping the sign keeps the level and the place in the clip: a voice down to 0.3
            // climbs from 0.3 back to 1.
            v.fadeStep = -v.fadeStep;
            musicVoice_ = v.id;
            return;
        }
    Voice v;
    // Added here and not through start(), which takes the lock itself. One hold of the lock covers
    // both steps, so the old music starts to fall and the new to rise in the same block.
    v.id = nextId_++;
    v.sample = std::move(s);
    v.loop = true;
    v.music = true;
    v.cue = clip;
    v.fade = 0;
    v.fadeStep = 1.0f / (kCrossFade * kRate);
    place(v);
    voices_.push_back(std::move(v));
    musicVoice_ = voices_.back().id;
}

// Sends music that is steady or rising towards zero, taking kCrossFade seconds from full level;
// voices already falling keep their step. They stay in the list until mix() finds them silent, so
// several may overlap. The caller holds the lock.
void SdlAudio::crossFadeTo(std::string_view) {
    for (Voice& v : voices_)
        if (v.music && v.fadeStep >= 0) v.fadeStep = -1.0f / (kCrossFade * kRate);
    musicVoice_ = 0;
}

void SdlAudio::playlistRestart() {
    trace(event(eng::AudioEvent::Kind::PlaylistRestart, playlistClip_));
    if (playlistClip_.empty()) return;
    // The clip from its start, cross-faded over itself: a jump back to the
    // first sample would click.
    auto s = sample(playlistClip_, true);
    std::lock_guard lock(mutex_);
    // Unlike playlistChange(), this revives no fading voice, because the clip has to begin at its
    // first frame.
    crossFadeTo(playlistClip_);
    Voice v;
    v.id = nextId_++;
    v.sample = std::move(s);
    v.loop = true;
    v.music = true;
    v.cue = playlistClip_;
    v.fade = 0;
    v.fadeStep = 1.0f / (kCrossFade * kRate);
    place(v);
    voices_.push_back(std::move(v));
    musicVoice_ = voices_.back().id;
}

void SdlAudio::playlistFade(float targetVolume, float seconds) {
    eng::AudioEvent e = event(eng::AudioEvent::Kind::PlaylistFade, playlistClip_, targetVolume);
    e.seconds = seconds;
    trace(e);
    std::lock_guard lock(mutex_);
    // The fade starts from the present volume, even midway through another fade, and update()
    // moves it: 1 to 0 over 2 s stands at 0.75 after 0.5 s. A length of zero jumps to the target
    // here, since update() skips such a fade.
    fadeFrom_ = playlistVolume_;
    fadeTo_ = std::clamp(targetVolume, 0.0f, 1.0f);
    fadeTime_ = 0;
    fadeLength_ = std::max(0.0f, seconds);
    if (fadeLength_ == 0) playlistVolume_ = fadeTo_;
}

eng::VoiceId SdlAudio::playClip(const eng::VoiceRequest& voice) {
    Voice v;
    v.sample = sample(voice.clip, false);
    v.volume = voice.volume;
    v.loop = voice.loop;
    if (v.loop) {
        // A loop may start anywhere in its wave: a few milliseconds of
        // fade-in keep its first sample from clicking.
        v.fade = 0;
        v.fadeStep = 1.0f / (kLoopAttack * kRate);
    }
    if (eng::GameObject* o = voice.at.get()) {
        v.at = o;
        v.positioned = true;
        v.position = o->transform().position();
    }
    const eng::VoiceId id = start(std::move(v));
    eng::AudioEvent e = event(eng::AudioEvent::Kind::VoicePlay, voice.clip, voice.volume);
    e.voice = id;
    e.loop = voice.loop;
    if (eng::GameObject* o = voice.at.get()) {
        e.object = o->path();
        e.position = o->transform().position();
    }
    trace(e);
    return id;
}

void SdlAudio::stopVoice(eng::VoiceId voice) {
    if (!voice) return;
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.id == voice) release(v);
}

void SdlAudio::setVoiceVolume(eng::VoiceId voice, float volume) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.id == voice) v.volume = volume;
}

void SdlAudio::setVoiceLoop(eng::VoiceId voice, bool loop) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.id == voice) v.loop = loop;
}

// A voice in its release still sounds but counts as not playing; music falling in a cross-fade
// does count.
bool SdlAudio::voicePlaying(eng::VoiceId voice) const {
    if (!voice) return false;
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice && !v.stopping; });
}

float SdlAudio::clipLength(std::string_view clip) const { return sample(clip, false)->seconds(); }

void SdlAudio::setMasterVolume(float volume) {
    trace(event(eng::AudioEvent::Kind::MasterVolume, "", volume));
    std::lock_guard lock(mutex_);
    master_ = std::clamp(volume, 0.0f, 1.0f);
}

float SdlAudio::masterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

float SdlAudio::playlistVolume() const {
    std::lock_guard lock(mutex_);
    return playlistVolume_;
}

int SdlAudio::voiceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.stopping; }));
}

int SdlAudio::musicVoiceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.music; }));
}

// Works in three passes: under the lock it advances the fade, re-reads positions and copies what
// the probe needs; without the lock it runs the probes; under the lock again it stores the
// answers. Voices can end in between, so answers are matched by id and one without a voice is
// dropped.
void SdlAudio::update(double seconds) {
    // Object positions are read here, on the main thread, never in the mixer.
    struct Probe {
        eng::VoiceId id;
        eng::Vec3 position;
        const eng::GameObject* owner;
        bool blocked = false;
    };
    std::vector<Probe> probes;
    eng::Vec3 listener;
    {
        std::lock_guard lock(mutex_);
        if (fadeLength_ > 0 && fadeTime_ < fadeLength_) {
            fadeTime_ = std::min(fadeTime_ + std::max(seconds, 0.0), fadeLength_);
            playlistVolume_ = fadeFrom_ + (fadeTo_ - fadeFrom_) * static_cast<float>(fadeTime_ / fadeLength_);
        }
        for (Voice& v : voices_) {
            if (!v.positioned) continue;
            if (eng::GameObject* o = v.at.get()) v.position = o->transform().position();
            place(v);
            if (probe_) probes.push_back({v.id, v.position, v.at.get()});
        }
        listener = listener_;
    }
    if (probes.empty()) return;
    // The rays go outside the lock: the mixer must not wait on the physics.
    for (Probe& p : probes) p.blocked = probe_(listener, p.position, p.owner);
    std::lock_guard lock(mutex_);
    for (const Probe& p : probes)
        for (Voice& v : voices_)
            if (v.id == p.id) v.occlusionTarget = p.blocked ? 1.0f : 0.0f;
}

// Adds one block of a voice to `out` and its mono share to `send`. Gains slide from those of the
// last block to the current ones, so a change of volume or position makes no step. mix() holds the
// lock meanwhile.
void SdlAudio::mixVoice(Voice& v, float* out, float* send, int frames) {
    const std::vector<float>& s = v.sample->frames;
    const std::size_t length = s.size() / 2;
    // With frame 0 of 0 the voice meets mix()'s test for a finished one and is removed.
    if (length == 0) {
        v.frame = 0;
        v.loop = false;
        return;
    }
    // Occlusion eases towards its target over the block.
    const float ease = static_cast<float>(frames) / (kOcclusionEase * kRate);
    // A block moves occlusion by at most its share of kOcclusionEase, so going from 0 to 1 takes
    // that many seconds.
    v.occlusion += std::clamp(v.occlusionTarget - v.occlusion, -ease, ease);
    const float blocked = v.occlusion * room_.occlusion;
    const float muffle = 1.0f - (1.0f - kOcclusionGain) * blocked;
    // The cutoff slides evenly in pitch, from 20000 Hz in the open to kOcclusionCutoff when fully
    // blocked; halfway it is their geometric mean. It feeds a one-pole low-pass, where a
    // coefficient of 1 means no filtering.
    const float cutoff = 20000.0f * std::pow(kOcclusionCutoff / 20000.0f, blocked);
    const float lowpass = blocked > 1e-3f ? 1.0f - std::exp(-2.0f * eng::kPi * cutoff / kRate) : 1.0f;

    const float base = v.volume * master_ * (v.music ? playlistVolume_ : 1.0f) * muffle;
    const float l1 = base * v.gainL, r1 = base * v.gainR;
    // A negative applied gain stands for no earlier block: the voice begins at its own level
    // instead of ramping.
    const float l0 = v.appliedL < 0 ? l1 : v.appliedL, r0 = v.appliedR < 0 ? r1 : v.appliedR;
    const float sendLevel = v.music ? 0.0f : room_.reverb;
    const float step = 1.0f / static_cast<float>(frames);
    for (int i = 0; i < frames && v.frame < length; ++i) {
        const float t = static_cast<float>(i + 1) * step;
        float gl = l0 + (l1 - l0) * t, gr = r0 + (r1 - r0) * t;
        if (v.fadeStep != 0 || v.fade < 1) {
            v.fade = std::clamp(v.fade + v.fadeStep, 0.0f, 1.0f);
            // Halfway through a cross-fade both voices get a factor of 0.707, whose squares add up
            // to 1.
            const float f = std::sin(v.fade * eng::kPi * 0.5f);  // equal power
            gl *= f;
            gr *= f;
        }
        float xl = s[2 * v.frame], xr = s[2 * v.frame + 1];
        if (lowpass < 1.0f) {
            v.lowL += lowpass * (xl - v.lowL);
            v.lowR += lowpass * (xr - v.lowR);
            xl = v.lowL;
            xr = v.lowR;
        } else {
            // The filter state follows the plain signal, so the sound does not jump when occlusion
            // sets in.
            v.lowL = xl;
            v.lowR = xr;
        }
        const float yl = xl * gl, yr = xr * gr;
        out[2 * i] += yl;
        out[2 * i + 1] += yr;
        send[i] += (yl + yr) * 0.5f * sendLevel;
        // A looping voice wraps within the block and goes on without a gap; any other stops at
        // `length`, which mix() takes as finished.
        if (++v.frame == length && v.loop) v.frame = 0;
    }
    v.appliedL = l1;
    v.appliedR = r1;
}

void SdlAudio::mix(float* out, int frames) {
    std::lock_guard lock(mutex_);
    if (send_.size() < static_cast<std::size_t>(frames)) send_.resize(static_cast<std::size_t>(frames));
    std::fill(send_.begin(), send_.begin() + frames, 0.0f);
    for (Voice& v : voices_) mixVoice(v, out, send_.data(), frames);
    reverb_.process(send_.data(), out, frames);
    // The test for a falling step matters: a voice just starting its fade-in also has a fade of 0,
    // but its step is positive and it must stay.
    std::erase_if(voices_, [](const Voice& v) {
        return v.frame >= v.sample->frames.size() / 2 || ((v.music || v.stopping) && v.fadeStep < 0 && v.fade <= 0);
    });
    // Limiting comes last so that it covers the sum of voices and reverb.
    for (int i = 0; i < 2 * frames; ++i) out[i] = limit(out[i]);
}

}  // namespace corvalt::app
