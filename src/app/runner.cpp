/*
 * Plays a scene without a window and checks a project's content, both on the same base: a registry
 * with engine and game types, and a LevelLibrary over the project root. runHeadless adds services,
 * a World and an optional input script, starts the scene, steps fixed frames and turns the outcome
 * into an exit status: 2 for a script or scene that cannot be used, 1 for a failed load, 0
 * otherwise. validate needs no World; it gathers Problems from the library and prints them.
 */
#include "app/runner.h"

#include "app/scene_start.h"
#include "app/services_setup.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "engine/core/log.h"
#include "engine/input/script.h"
#include "engine/level/level_library.h"
#include "engine/level/registry.h"
#include "engine/modules.h"
#include "engine/scene/world.h"
#include "game_types.h"

namespace corvalt::app {

namespace fs = std::filesystem;

fs::path defaultRoot() {
    // A variable that is set but empty counts as unset; it would otherwise give an empty path.
    if (const char* env = std::getenv("CORVALT_ROOT"); env && *env) return env;
    return CORVALT_SOURCE_ROOT;
}

bool RunOptions::traces(const std::string& what) const {
    for (const auto& t : trace)
        if (t == what || t == "all") return true;
    return false;
}

void registerAllTypes(eng::TypeRegistry& registry) {
    eng::registerEngineTypes(registry);
    registerGameTypes(registry);
}

namespace {
constexpr float kHeadlessFrame = 1.0f / 60.0f;
constexpr double kDefaultSeconds = 60.0;
}  // namespace

int runHeadless(const RunOptions& options, std::ostream& out) {
    eng::Log log;
    // The prefix reads the world's clock through this pointer. It is null while the library,
    // services and world are being built, so lines logged then show a default Time.
    eng::World* worldPtr = nullptr;
    eng::PrefixSink sink(
        [&worldPtr] {
            char buf[48];
            const auto& t = worldPtr ? worldPtr->time() : eng::Time{};
            std::snprintf(buf, sizeof buf, "[%6" PRIu32 " %9.3f] ", t.frameCount, t.time);
            return std::string(buf);
        },
        [&out](std::string_view line) { out << line << '\n'; });
    eng::ScopedSink attach(log, sink);

    const fs::path root = options.root.empty() ? defaultRoot() : options.root;
    eng::TypeRegistry registry;
    registerAllTypes(registry);
    eng::LevelLibrary levels(root, registry, log);

    auto services = makeServices(options, log);
    eng::WorldConfig config;
    config.seed = options.seed;
    config.services = services->view();
    eng::World world(registry, log, config);
    worldPtr = &world;
    world.setLevels(&levels);
    world.setAssets(&levels.assets());

    if (!options.script.empty()) {
        eng::Problems problems;
        eng::InputScript script = eng::InputScript::load(options.script, problems, &levels.assets());
        if (!problems.empty()) {
            for (const auto& p : problems.all()) out << p.format() << '\n';
            return 2;
        }
        world.addSystem<eng::ScriptPlayer>(std::move(script));
    }

    if (!world.hasScene(options.scene)) {
        out << "corvalt: there is no scene '" << options.scene << "' in " << (root / "levels").string() << '\n';
        return 2;
    }
    auto load = startScene(world, options.scene);
    // A frame bound, not a time bound: a paused game must still end its run.
    const double seconds = options.seconds.value_or(kDefaultSeconds);
    // A frame count wins over seconds. The half added rounds to the nearest frame: the float 1/60
    // is a hair too large, so 60 s divided by it gives about 3599.9998, which a bare cast would
    // cut to 3599 instead of 3600.
    const std::uint64_t frames = options.frames ? *options.frames
                                                : static_cast<std::uint64_t>(seconds / kHeadlessFrame + 0.5);
    for (std::uint64_t i = 0; i < frames; ++i) {
        world.step(kHeadlessFrame);
        // The first load is judged once, after the first step. Later scene changes that fail are
        // counted by the world and dealt with after the loop.
        if (i == 0 && load->failed) return 1;
        if (world.app().quitRequested) {
            world.log().info("corvalt: the game asked to end");
            break;
        }
    }
    // Reached after a quit as well as after the last frame, and skipped when no script was given.
    if (auto* player = world.system<eng::ScriptPlayer>()) player->endOfRun(world);
    // A scene change that failed later leaves the player where it was: the
    // run goes on to its end for the log, and then fails.
    if (const int failed = world.failedSceneLoads()) {
        out << "corvalt: " << failed << (failed == 1 ? " scene change" : " scene changes")
            << " failed during the run (see the errors above)\n";
        out.flush();
        return 1;
    }
    out.flush();
    return 0;
}

int validate(const fs::path& root, const std::vector<std::string>& files, std::ostream& out) {
    eng::Log log;
    eng::TypeRegistry registry;
    registerAllTypes(registry);
    eng::LevelLibrary levels(root, registry, log);
    eng::Problems problems;
    // This check and the next apply to a whole-project run only; named files go straight to
    // validateFile.
    if (files.empty() && !fs::is_directory(root / "levels")) {
        // Nothing to check is not a pass: a mistyped root must not look green.
        out << "corvalt validate: " << (root / "levels").string()
            << " is not a folder; --root names a project folder holding levels/ and data/\n";
        return 1;
    }
    if (files.empty() && levels.sceneNames().empty()) {
        out << "corvalt validate: " << (root / "levels").string() << " holds no scenes\n";
        return 1;
    }
    if (files.empty()) {
        problems = levels.validateAll();
    } else {
        // The problems of all named files are gathered before printing, so one bad file does not
        // hide the next.
        for (const auto& f : files) problems.append(levels.validateFile(f));
    }
    for (const auto& p : problems.all()) out << p.format() << '\n';
    if (!problems.empty()) {
        out << problems.size() << (problems.size() == 1 ? " problem" : " problems") << '\n';
        return 1;
    }
    if (files.empty())
        out << "ok: " << levels.sceneNames().size() << " scenes, " << levels.templateNames().size()
            << " templates and the assets of data/ checked\n";
    else
        out << "ok: " << files.size() << (files.size() == 1 ? " file" : " files") << " checked\n";
    return 0;
}

}  // namespace corvalt::app
