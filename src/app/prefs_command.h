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
// Runs it: 0 on success, 1 on failure (a missing key, an unreadable store, a
// failed save), 2 on a value that is not of the given type. `list` and `get`
// open the store for reading only: they never create, change or move a file.
int runPrefsCommand(const PrefsCommand& cmd, std::ostream& out, std::ostream& err);

}  // namespace corvalt::app
