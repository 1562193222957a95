#pragma once
// KelHud: the in-game overlay canvas. Other components find its named
// children through the single instance (the player hooks its "Crouch"
// button). The drawing of the reticle, labels and action hints comes with
// its variants.

#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/single_instance.h"

namespace corvalt {

class KelHud : public eng::Component, public eng::SingleInstance<KelHud> {
public:
    static void describe(eng::TypeBuilder<KelHud>& /*t*/) {}
    void awake() override { claimInstance(); }
};

}  // namespace corvalt
