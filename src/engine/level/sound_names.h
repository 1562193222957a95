#pragma once
// Sound names in level files: every string a level or template gives where
// the registry says a sound is named (component fields, operation arguments
// of event bindings, section keys), with where it stands, and the sound
// file that plays it.
//
// A name stands for data/audio/NAME.ogg (or NAME.wav) of the project. Only
// plain file stems are ever looked up: a name with a path separator, a
// leading dot or a NUL byte has no file.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/level/codecs.h"
#include "engine/level/problems.h"

namespace eng {

class LevelLibrary;
class TypeRegistry;

struct SoundUse {
    std::string name;
    std::string file;    // "levels/2StSewer.json"
    std::string object;  // path of the object; empty for a section
    std::string where;   // "EnemyAI.teVeo", "audio.ambience", "EventTrigger.onFire: SoundManager.SoundSonido"
};

bool soundNameIsFileStem(std::string_view name);
// The file that plays `name` under `root`, or an empty path.
std::filesystem::path soundFile(const std::filesystem::path& root, std::string_view name);

// The sound names of one parsed scene file (a template file: one object).
std::vector<SoundUse> findSoundUses(const Json& file, const std::string& shownName, const TypeRegistry& registry);
// ... of every scene and template of a project, in file order.
std::vector<SoundUse> findSoundUses(const LevelLibrary& levels, const TypeRegistry& registry);
// One problem per use whose name has no sound file.
Problems checkSoundUses(const std::vector<SoundUse>& uses, const std::filesystem::path& root);

}  // namespace eng
