#pragma once
// BasicAI: a small mover of the maps, such as a patrol robot. This holds the
// bump the player's health reports so far; its movement comes later.

#include "engine/level/registry.h"
#include "engine/scene/component.h"

class BasicAI : public eng::Component {
public:
    static void describe(eng::TypeBuilder<BasicAI>& t);

    // The player walked into this robot.
    void Choque();

    int choques = 0;  // bumps so far, for the level's own events
};
