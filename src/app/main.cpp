// corvalt: the game, its level validator and its tools, behind one command.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

#include "app/front_end.h"
#include "app/runner.h"
#include "app/tool_commands.h"

int main(int argc, char** argv) {
    CLI::App app{"corvalt: a first-person horror game for touch-screen phones"};
    app.set_version_flag("--version", std::string("corvalt ") + CORVALT_VERSION);
    app.require_subcommand(1);

    corvalt::app::RunOptions run;
    std::string root;
    auto* runCmd = app.add_subcommand("run", "Play a scene");
    runCmd->add_option("--scene", run.scene, "Scene to start at")->capture_default_str();
    runCmd->add_flag("--headless", run.headless, "No window: fixed 1/60 s frames, log to standard output");
    auto* secondsOpt = runCmd->add_option("--seconds", run.seconds, "Game seconds to run (headless default 60)")
                           ->check(CLI::PositiveNumber);
    runCmd->add_option("--frames", run.frames, "Frames to run")->excludes(secondsOpt);
    runCmd->add_option("--seed", run.seed, "Seed of the random generator")->capture_default_str();
    runCmd->add_option("--script", run.script, "Scripted input file")->check(CLI::ExistingFile);
    runCmd->add_option("--data-dir", run.dataDir, "Folder for saved preferences and other user data");
    runCmd->add_option("--trace", run.trace, "Extra trace lines: cues, scenes, ... or all")->delimiter(',');
    runCmd->add_option("--root", root, "Project folder holding levels/ and data/");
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
    validateCmd->add_option("--root", root, "Project folder holding levels/ and data/");

    corvalt::app::ToolCommands tools;
    corvalt::app::addToolCommands(app, tools);

    CLI11_PARSE(app, argc, argv);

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
