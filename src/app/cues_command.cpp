/*
 * Adds a `cues` subcommand that prints a table of sound names, each with its file and its users.
 * Registration only queues a handler; once the command line has been parsed, that handler calls
 * listCues, which merges names from the code's catalogue with those found in the levels, resolves
 * each to a file and returns 1 if some name has none.
 */
#include "app/cues_command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/runner.h"
#include "app/tool_commands.h"
#include "audio/cue_catalogue.h"
#include "engine/core/log.h"
#include "engine/level/level_library.h"
#include "engine/level/registry.h"
#include "engine/level/sound_names.h"

namespace corvalt::app {

namespace fs = std::filesystem;

void addCuesCommand(CLI::App& app, ToolCommands& tools) {
    // The option writes into this string during parsing, after this function has returned, so the
    // handler shares ownership to keep it alive.
    auto root = std::make_shared<std::string>();
    auto* cmd = app.add_subcommand("cues", "List every sound name the code and the levels use, with its file");
    cmd->add_option("--root", *root, "Project folder holding levels/ and data/");
    tools.handlers.push_back([root, cmd]() -> std::optional<int> {
        // The subcommand converts to true only if it was given; an empty result means this handler
        // did not run a command.
        if (!*cmd) return std::nullopt;
        return listCues(root->empty() ? defaultRoot() : fs::path(*root), std::cout);
    });
}

int listCues(const fs::path& root, std::ostream& out) {
    // name -> who uses it, in order of discovery
    std::map<std::string, std::vector<std::string>> uses;
    // Code users go in first, so they precede level users on each line.
    for (const auto& e : audio::catalogue()) uses[std::string(e.name)].push_back("code: " + std::string(e.playedBy));
    eng::Log quiet;
    eng::TypeRegistry registry;
    registerAllTypes(registry);
    eng::LevelLibrary levels(root, registry, quiet);
    for (const eng::SoundUse& u : eng::findSoundUses(levels, registry))
        uses[u.name].push_back(u.file + ": " + (u.object.empty() ? "" : u.object + " ") + u.where);

    // A first pass resolves the files and measures both columns, since the padding must be known
    // before the first row is printed.
    std::size_t width = 0, fileWidth = 0;
    std::map<std::string, std::string> files;
    for (const auto& [name, who] : uses) {
        const fs::path f = eng::soundFile(root, name);
        files[name] = f.empty() ? "(no sound)" : fs::relative(f, root).generic_string();
        width = std::max(width, name.size());
        fileWidth = std::max(fileWidth, files[name].size());
    }
    int missing = 0;
    for (const auto& [name, who] : uses) {
        if (files[name] == "(no sound)") ++missing;
        out << std::left << std::setw(static_cast<int>(width + 2)) << name << std::setw(static_cast<int>(fileWidth + 2))
            << files[name];
        for (std::size_t i = 0; i < who.size(); ++i) out << (i ? "; " : "") << who[i];
        out << '\n';
    }
    out << uses.size() << " sound names, " << missing << " without a sound\n";
    return missing ? 1 : 0;
}

}  // namespace corvalt::app
