#pragma once
// Npc100: the greenhouse's captive scientist. A placeholder that marks the
// figure; it has no behaviour of its own (his release is the greenhouse's).

#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace corvalt {

class Npc100 : public eng::Component {
public:
    static void describe(eng::TypeBuilder<Npc100>&) {}
};

}  // namespace corvalt
