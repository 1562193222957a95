#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/occlusion.h"
#include "engine/audio/room_acoustics.h"
#include "engine/level/registry.h"
#include "engine/modules.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "engine/services/module.h"

namespace eng {

namespace {

// Lets the audio back end advance its voices and fades once per frame, on
// real time (sounds go on while the game is paused); gives it each level's
// acoustics, starts the level's ambience beds and music, and lends it the physics
// for occlusion.
class AudioSystem final : public WorldSystem {
public:
    ~AudioSystem() override {
        if (probed_) probed_->setOcclusionProbe({});
    }

    void sceneBuilt(World& world, Scene& scene) override {
        AudioCues* audio = world.services().audio;
        if (!audio) return;
        if (probed_ != audio) {
            audio->setOcclusionProbe(physicsOcclusion(world));
            probed_ = audio;
        }
        RoomAcoustics room;
        if (const Json* j = scene.section("audio")) {
            ReadContext quiet;  // checked when the level was read
            room = RoomAcoustics::read(*j, quiet);
        }
        stopBeds(audio);
        audio->setRoom(room);
        for (const RoomAcoustics::Bed& bed : room.ambience) {
            VoiceRequest request;
            request.clip = bed.clip;
            request.volume = bed.volume;
            request.loop = true;
            beds_.push_back(audio->playClip(request));
        }
        if (!room.music.empty()) audio->playlistChange(room.music);
    }

    void sceneUnloading(World& world, Scene&) override { stopBeds(world.services().audio); }

    void endFrame(World& world) override {
        if (AudioCues* audio = world.services().audio) audio->update(world.time().unscaledDeltaTime);
    }

private:
    void stopBeds(AudioCues* audio) {
        if (audio)
            for (VoiceId v : beds_) audio->stopVoice(v);
        beds_.clear();
    }
    AudioCues* probed_ = nullptr;
    std::vector<VoiceId> beds_;
};

}  // namespace

void registerAudioTypes(TypeRegistry& registry) {
    registry.add<AudioSource>("AudioSource");
    registry.addSoundField("AudioSource", "clip");
    registry.addSoundOp("AudioSource", "PlayOneShot");
    registry.addSoundOp("AudioSource", "SetClip");
    registerAudioSection(registry);
    registry.addSystemInstaller([](World& world) { world.addSystem<AudioSystem>(); });
    registerServiceTypes(registry);
    registerInputTypes(registry);
}

}  // namespace eng
