#pragma once
// The catalogue of every sound name the game's code plays, switches or
// hands out by default, and the sound-name fields and operations of its
// components: one table, read by the sound manager (the music numbers), the
// level validator (which fields name sounds) and `corvalt cues`.
//
// Level files name more sounds through scene-set fields; those are found in
// the files themselves (eng::findSoundUses).

#include <optional>
#include <span>
#include <string_view>

namespace eng {
class TypeRegistry;
}

namespace corvalt::audio {

enum class SoundKind {
    Cue,     // played by name, without position or at an object
    Clip,    // a music playlist clip
    Bed,     // a looping ambience bed or clip voice
};

struct CatalogueEntry {
    std::string_view name;
    SoundKind kind;
    std::string_view playedBy;
};

// Every name, each once.
std::span<const CatalogueEntry> catalogue();
const CatalogueEntry* findInCatalogue(std::string_view name);

// The music numbers of SoundManager::PistaFondo: 0 "MusicMenu", 1
// "musicLv1", 2 "musicLv2", 3 "Pasillo", 99 "IntroArena", 100 "LoopArena";
// nothing for any other number.
std::optional<std::string_view> pistaClip(int pista);

// Registers the components' sound-name fields and operations with the
// validator.
void registerSoundNames(eng::TypeRegistry& registry);

}  // namespace corvalt::audio
