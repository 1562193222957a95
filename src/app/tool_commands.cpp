/*
 * Registers the tool subcommands with the parser and queues a handler for each, to be called once
 * parsing is done. A handler returns nothing when its subcommand was not chosen, so the caller can
 * try them in turn until one gives an exit status.
 */
#include "app/tool_commands.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "app/cues_command.h"
#include "app/prefs_command.h"
#include "app/serve_time.h"

namespace corvalt::app {

void addToolCommands(CLI::App& app, ToolCommands& tools) {
    // The parsed values live as long as the handlers that read them.
    auto prefs = std::make_shared<PrefsCommand>();
    CLI::App* prefsCmd = addPrefsCommand(app, *prefs);
    // The parser writes into *prefs through references, so the lambda's copy of the shared pointer
    // keeps the target alive after this function returns.
    tools.handlers.push_back([prefs, prefsCmd]() -> std::optional<int> {
        // A subcommand converts to true once it has been parsed.
        if (!*prefsCmd) return std::nullopt;
        return runPrefsCommand(*prefs, std::cout, std::cerr);
    });

    auto serve = std::make_shared<ServeTimeOptions>();
    auto* serveCmd = app.add_subcommand("serve-time", "Serve the game's time of day on /getdate.php");
    serveCmd->add_option("--host", serve->host, "Address to listen on")->capture_default_str();
    serveCmd->add_option("--port", serve->port, "Port to listen on (0: any free one)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    auto* atOpt = serveCmd->add_option("--at", serve->at, "Answer this fixed UTC time (YYYY-MM-DD/HH:MM:SS), for tests");
    // Giving --at as well is a parse error, so serveTime gets at most one of the two.
    serveCmd->add_option("--offset", serve->offset, "Seconds added to the clock (negative: back), for tests")
        ->excludes(atOpt);
    tools.handlers.push_back([serve, serveCmd]() -> std::optional<int> {
        if (!*serveCmd) return std::nullopt;
        return serveTime(*serve, std::cout, std::cerr);
    });

    addCuesCommand(app, tools);
}

}  // namespace corvalt::app
