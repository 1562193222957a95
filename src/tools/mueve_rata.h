#pragma once
// mueveRata: while enabled, the rat bomb runs straight ahead in its own
// facing at `speed` metres a second. A rat under physics is driven by its
// velocity (gravity keeps it on the floor, walls stop it); one without a
// body, or a kinematic one, is moved along. The rat's stick (MandoRata)
// turns it and switches this on and off.

#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace corvalt {

class mueveRata : public eng::Component {
public:
    static void describe(eng::TypeBuilder<mueveRata>& t);
    // A rat starts still: its stick switches the run on.
    void awake() override { setEnabled(false); }
    void physicsStep() override;
    void onDisable() override;

    float speed = 1.5f;
};

}  // namespace corvalt
