/*
 * Adds both audio component types to the registry, then their sound-name fields and operations for
 * the level validator.
 */
#include "audio/register.h"

#include "audio/cue_catalogue.h"
#include "audio/sound_manager.h"
#include "engine/level/registry.h"

namespace corvalt {

void registerSoundTypes(eng::TypeRegistry& registry) {
    registry.add<SoundManager>("SoundManager");
    registry.add<GestorAudioManager>("GestorAudioManager");
    audio::registerSoundNames(registry);
}

}  // namespace corvalt
