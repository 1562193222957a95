#pragma once
// HypnoLatch: sits on the camera and passes on, once each time it changes,
// whether the player is looking at a spiral: the player controller's
// SacaEspiral(true) when a spiral comes into view, SacaEspiral(false) when it
// leaves. The interaction manager latches it on and off.

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace corvalt {

class ControlPlayer;

class HypnoLatch : public eng::Component {
public:
    static void describe(eng::TypeBuilder<HypnoLatch>& t);

    void LatchOn();
    void LatchOff();
    bool latched() const { return latched_; }

    // The player controller; the player object's when not set.
    eng::Ref<ControlPlayer> player;

private:
    ControlPlayer* target();
    bool latched_ = false;
};

}  // namespace corvalt
