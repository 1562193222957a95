#pragma once
// `corvalt prefs [--data-dir DIR] list | get KEY | set KEY int|float|string VALUE | delete-all`:
// the saved keys for testers and designers, in the same store the game uses.

#include <iosfwd>
#include <string>

namespace CLI {
class App;
}

namespace corvalt::app {

struct PrefsCommand {
    enum class Action { None, List, Get, Set, DeleteAll };
    Action action = Action::None;
    std::string dataDir;
    std::string key;
    std::string type;
    std::string value;
};

// Registers the subcommand; `cmd` is filled when it is parsed.
CLI::App* addPrefsCommand(CLI::App& app, PrefsCommand& cmd);
// Runs it: 0 on success, 1 on failure (missing key, bad value, failed save).
int runPrefsCommand(const PrefsCommand& cmd, std::ostream& out, std::ostream& err);

}  // namespace corvalt::app
