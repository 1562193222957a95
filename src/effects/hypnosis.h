#pragma once
// Hypnosis: a spiral that hypnotises. Hynosis turns the player's spiral
// effect on unless it is already on; NoHypno turns it off unless it is
// already going.

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {
class GameObject;
}

class Hypnosis : public eng::Component {
public:
    static void describe(eng::TypeBuilder<Hypnosis>& t);
    void start() override;
    void Hynosis();
    void NoHypno();

private:
    eng::Ref<eng::GameObject> player_;
    bool on_ = false;
};
