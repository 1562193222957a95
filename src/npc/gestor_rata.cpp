/*
 * Chooses the rat quest's lines from a fresh copy of the run's flags, and ties the cage's collider
 * to the same kernel flag.
 */
#include "npc/gestor_rata.h"

#include "engine/physics/collider.h"
#include "npc/npc_links.h"

namespace corvalt {

void GestorRata::describe(eng::TypeBuilder<GestorRata>& t) {
    t.base<GestorNPC>()
        .field("kernPest", &GestorRata::kernPest)
        .field("havRata", &GestorRata::havRata)
        .field("Jaula", &GestorRata::Jaula)
        .op("FraseRat", &GestorRata::FraseRat)
        .op("PickRata", &GestorRata::PickRata);
}

void GestorRata::start() {
    if (eng::Collider* cage = Jaula.get(); cage && !npclinks::runFlags().kernPeste) cage->setEnabled(false);
}

void GestorRata::FraseRat() {
    // Both fields are overwritten on each talk, so the run's flags win over values set in the
    // level.
    const npclinks::RunFlags run = npclinks::runFlags();
    havRata = run.haveMusRat;
    kernPest = run.kernPeste;
    if (!kernPest) {
        SoloPista("rat2");
        if (havRata) SoloPista("rat5b");
        return;
    }
    SoloPista(havRata ? "rat5b" : "rat4");
    // start has turned the collider off if the kernel was still missing then.
    if (eng::Collider* cage = Jaula.get()) cage->setEnabled(true);
}

void GestorRata::PickRata() { npclinks::markRatTaken(); }

}  // namespace corvalt
