#pragma once
// Salud: the player's side of being caught and of the world's hazards. This
// holds what the player controller calls so far: the preparation for a catch
// and the guarded start of the capture.

#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace corvalt {

class Salud : public eng::Component {
public:
    static void describe(eng::TypeBuilder<Salud>& t);

    // Prepares the player for a catch: hypnosis stopped, crouching off and
    // standing at once, the virtual crouch button released.
    void TakeDamage();
    // Starts the capture once; a second call while it runs is ignored.
    void MueroRestart();

    bool muriendo = false;
};

}  // namespace corvalt
