#pragma once
// The runner: builds a World with the project's levels and the game's types,
// and plays a scene headless (fixed 1/60 s frames, as fast as it can) or,
// once the window front end exists, in a window.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class TypeRegistry;
}

namespace corvalt::app {

struct RunOptions {
    std::string scene = "Sandbox";
    bool headless = false;
    std::optional<double> seconds;
    std::optional<std::uint32_t> frames;
    std::uint64_t seed = 1;
    std::string script;
    std::string dataDir;
    std::filesystem::path root;
    // What to trace besides the log ("cues", "scenes", ...); each module
    // that can trace reads its own name here.
    std::vector<std::string> trace;
    bool traces(const std::string& what) const;
    // Window runs: the last frame written to this PNG, and the window size.
    std::string screenshot;
    int width = 1280;
    int height = 720;
};

// The project root holding levels/ and data/: $CORVALT_ROOT, else the
// source tree the binary was built from.
std::filesystem::path defaultRoot();

// Engine and game types together: what every front end and test loads.
void registerAllTypes(eng::TypeRegistry& registry);

// Plays the scene; the log goes to `out`. Returns the process exit status.
int runHeadless(const RunOptions& options, std::ostream& out);

// Checks the given files, or every level, template and asset; prints each
// problem. Returns 1 when there is any.
int validate(const std::filesystem::path& root, const std::vector<std::string>& files, std::ostream& out);

}  // namespace corvalt::app
