/*
 * Rereads the machine files behind the running bosses in two passes. Bosses are first grouped by
 * source path, so a file is read once and its bosses share one new machine; the swap comes only
 * after all files have loaded without a problem.
 */
#include "enemies/boss_reload.h"

#include <map>
#include <memory>
#include <vector>

#include "enemies/boss_states.h"
#include "enemies/state_controller.h"
#include "engine/level/assets.h"
#include "engine/level/problems.h"
#include "engine/scene/world.h"

namespace corvalt {

BossReload reloadBossMachines(eng::World& world) {
    BossReload out;
    const eng::AssetStore* store = world.assets();
    if (!store) return out;
    std::map<std::string, std::vector<StateController*>> users;
    for (StateController* c : world.findObjectsOfType<StateController>(true))
        if (c->machine && !c->machine->source.empty()) users[c->machine->source].push_back(c);

    eng::Problems problems;
    std::map<std::string, std::shared_ptr<BossMachine>> fresh;
    for (const auto& [path, bosses] : users) {
        eng::Json j;
        ++out.machines;
        if (!eng::readJsonFile(store->root() / path, path, j, problems)) continue;
        eng::ReadContext ctx;
        ctx.problems = &problems;
        ctx.file = path;
        fresh[path] = BossMachine::load(j, ctx);
    }
    // Tested after the whole loop, so one report covers the problems of all the files.
    if (!problems.empty()) {
        out.report = problems.text();
        return out;
    }
    for (const auto& [path, bosses] : users)
        for (StateController* c : bosses) {
            // fresh has an entry for each path here, since a failed read has already returned
            // above.
            c->UsaMaquina(fresh[path]);
            ++out.bosses;
        }
    return out;
}

}  // namespace corvalt
