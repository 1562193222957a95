#pragma once
// `corvalt cues`: every sound name the game uses, in the code's catalogue
// and in the level files, one line each with the file that plays it and who
// uses it:
//   NAME  data/audio/NAME.ogg  code: ... ; levels/2StSewer.json: Object Type.field
// A name without a sound shows "(no sound)"; the exit status is then 1.

#include <filesystem>
#include <iosfwd>

namespace CLI {
class App;
}

namespace corvalt::app {

struct ToolCommands;

void addCuesCommand(CLI::App& app, ToolCommands& tools);
int listCues(const std::filesystem::path& root, std::ostream& out);

}  // namespace corvalt::app
