#pragma once
// Subcommands beside `run` and `validate` (preferences, the time service,
// the sound names).
// Each registers itself on the command line and adds a handler that, after
// parsing, returns an exit status when its subcommand was chosen.

#include <functional>
#include <optional>
#include <vector>

namespace CLI {
class App;
}

namespace corvalt::app {

struct ToolCommands {
    std::vector<std::function<std::optional<int>()>> handlers;
};

void addToolCommands(CLI::App& app, ToolCommands& tools);

}  // namespace corvalt::app
