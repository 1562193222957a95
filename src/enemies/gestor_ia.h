#pragma once
// GestorIA: the level's AI manager. It tells the rest of the game whether
// the player may hide or take a short cutscene now: `mePuedoEsconde` is on
// while no boss chases or attacks the player. The state-machine bosses it
// watches come later; until then the flag stays on.

#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/single_instance.h"

class GestorIA : public eng::Component, public eng::SingleInstance<GestorIA> {
public:
    static void describe(eng::TypeBuilder<GestorIA>& t);

    void awake() override;
    void start() override;

    // True while the player may hide (no boss on his heels).
    bool persiguiendo() const { return mePuedoEsconde; }

    bool mePuedoEsconde = true;
    bool escondidoVisto = false;
    bool isChased = false;
};
