#pragma once
// GestorRata: the character of the rat side quest. Talked to, she says
// where the rat is by the run's progress: before the plague boss's kernel
// is taken "rat2" (and "rat5b" once the player has the rat); after it,
// "rat5b" with the rat or "rat4" without, and the cage (`Jaula`) can be
// used from then on.

#include "engine/core/ref.h"
#include "npc/gestor_npc.h"

namespace eng {
class Collider;
}

namespace corvalt {

class GestorRata : public GestorNPC {
public:
    static void describe(eng::TypeBuilder<GestorRata>& t);

    // The cage cannot be used before the kernel is taken.
    void start() override;

    void FraseRat();
    // The player takes the rat.
    void PickRata();

    bool kernPest = false;
    bool havRata = false;
    eng::Ref<eng::Collider> Jaula;  // the cage's collider, off until the kernel is taken
};

}  // namespace corvalt
