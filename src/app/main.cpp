// corvalt: the game, its level validator and its tools, behind one command.

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>

#include "app/front_end.h"
#include "app/runner.h"
#include "app/tool_commands.h"

namespace {

// The exit statuses every subcommand keeps to, so scripts and CI can tell a
// mistyped command from a problem found.
constexpr int kUsageError = 2;
constexpr const char* kExitStatuses =
    "Exit status: 0 success; 1 failure (problems found, a failed load or save, an unreadable store); "
    "2 usage error (an unknown option, subcommand or scene, a bad value).";

// The longest headless run: well past any soak, and far from the frame
// counter's end.
constexpr double kMaxSeconds = 1e6;

// Durations parse strictly: "nan", "inf", 0 and negative numbers would give
// a run that never ends or never starts.
CLI::Validator secondsValidator() {
    return CLI::Validator(
        [](std::string& v) {
            char* end = nullptr;
            const double s = std::strtod(v.c_str(), &end);
            if (v.empty() || end != v.c_str() + v.size() || !std::isfinite(s) || s <= 0 || s > kMaxSeconds)
                return "expected a number of seconds above 0 and at most " + std::to_string(static_cast<long>(kMaxSeconds)) +
                       ", got '" + v + "'";
            return std::string();
        },
        "SECONDS", "seconds");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"corvalt: a first-person horror game for touch-screen phones"};
    app.set_version_flag("--version", std::string("corvalt ") + CORVALT_VERSION);
    app.require_subcommand(1);
    // One line per usage error, whichever parser found it.
    app.failure_message([](const CLI::App*, const CLI::Error& e) {
        return std::string("corvalt: ") + e.what() + " (see --help)\n";
    });

    corvalt::app::RunOptions run;
    std::string root;
    auto* runCmd = app.add_subcommand("run", "Play a scene");
    runCmd->add_option("--scene", run.scene, "Scene to start at")->capture_default_str();
    runCmd->add_flag("--headless", run.headless, "No window: fixed 1/60 s frames, log to standard output");
    auto* secondsOpt = runCmd->add_option("--seconds", run.seconds, "Game seconds to run (headless default 60)")
                           ->check(secondsValidator());
    runCmd->add_option("--frames", run.frames, "Frames to run")
        ->check(CLI::Range(std::uint32_t{1}, std::numeric_limits<std::uint32_t>::max()))
        ->excludes(secondsOpt);
    runCmd->add_option("--seed", run.seed, "Seed of the random generator")->capture_default_str();
    runCmd->add_option("--script", run.script, "Scripted input file")->check(CLI::ExistingFile);
    runCmd->add_option("--data-dir", run.dataDir, "Folder for saved preferences and other user data");
    runCmd->add_option("--trace", run.trace, "Extra trace lines: cues, scenes, ... or all")->delimiter(',');
    runCmd->add_option("--root", root, "Project folder holding levels/ and data/")->check(CLI::ExistingDirectory);
    runCmd->add_option("--screenshot", run.screenshot, "Draw the frames and write the last one to this PNG file")
        ->excludes("--headless");
    std::string size;
    runCmd->add_option("--size", size, "Window size in pixels, WxH (default 1280x720)")
        ->check(CLI::Validator(
            [](std::string& v) {
                int w = 0, h = 0;
                char x = 0, extra = 0;
                if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') ||
                    w < 16 || h < 16 || w > 8192 || h > 8192)
                    return std::string("expected WxH, each 16..8192, got '" + v + "'");
                return std::string();
            },
            "WxH", "size"));

    std::vector<std::string> files;
    auto* validateCmd = app.add_subcommand("validate", "Check level and asset files (all of them by default)");
    validateCmd->add_option("files", files, "Files to check");
    validateCmd->add_option("--root", root, "Project folder holding levels/ and data/")
        ->check(CLI::ExistingDirectory);

    corvalt::app::ToolCommands tools;
    corvalt::app::addToolCommands(app, tools);

    app.footer(kExitStatuses);
    for (CLI::App* sub : app.get_subcommands({})) sub->footer(kExitStatuses);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end the parse too, successfully.
        return app.exit(e) == 0 ? 0 : kUsageError;
    }

    const auto projectRoot = root.empty() ? corvalt::app::defaultRoot() : std::filesystem::path(root);
    if (*runCmd) {
        run.root = projectRoot;
        if (!size.empty()) std::sscanf(size.c_str(), "%d%*c%d", &run.width, &run.height);
        // A screenshot needs drawing: the front end finds a surface, a window
        // or an offscreen one, even where no display is.
        if (!run.screenshot.empty()) return corvalt::app::runWindowed(run, std::cout);
        if (!run.headless) {
            if (corvalt::app::windowAvailable()) return corvalt::app::runWindowed(run, std::cout);
            std::cout << "corvalt: no window can be opened here; running headless\n";
        }
        return corvalt::app::runHeadless(run, std::cout);
    }
    if (*validateCmd) return corvalt::app::validate(projectRoot, files, std::cout);
    for (const auto& handler : tools.handlers)
        if (auto status = handler()) return *status;
    return 0;
}
