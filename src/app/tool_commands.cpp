#include "app/tool_commands.h"

#include <CLI/CLI.hpp>

namespace corvalt::app {

void addToolCommands(CLI::App& /*app*/, ToolCommands& /*tools*/) {}

}  // namespace corvalt::app
