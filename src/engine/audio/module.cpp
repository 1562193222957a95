#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/level/registry.h"
#include "engine/modules.h"
#include "engine/scene/world.h"
#include "engine/services/module.h"

namespace eng {

namespace {
// Lets the audio back end advance its voices and fades once per frame, on
// real time (sounds go on while the game is paused).
class AudioSystem final : public WorldSystem {
public:
    void endFrame(World& world) override {
        if (AudioCues* audio = world.services().audio) audio->update(world.time().unscaledDeltaTime);
    }
};
}  // namespace

void registerAudioTypes(TypeRegistry& registry) {
    registry.add<AudioSource>("AudioSource");
    registry.addSystemInstaller([](World& world) { world.addSystem<AudioSystem>(); });
    registerServiceTypes(registry);
    registerInputTypes(registry);
}

}  // namespace eng
