#pragma once
// Designers' hot reload of the boss machines (F5 in the window build): every
// machine file the bosses of the scene run is read again; when all of them
// load clean they are swapped into their bosses (each keeps its state by
// name, or starts again in the entry state), otherwise nothing changes and
// the validator's report comes back to be shown.
//
// The reloaded machines are the running bosses' own: a boss created later
// still gets the file as it was first loaded.

#include <string>

namespace eng {
class World;
}

namespace corvalt {

struct BossReload {
    int machines = 0;    // files read
    int bosses = 0;      // bosses given a new machine
    std::string report;  // the problems, empty when the files were clean
};

BossReload reloadBossMachines(eng::World& world);

}  // namespace corvalt
