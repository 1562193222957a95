#include "game/ges_switch_lv.h"

#include "engine/scene/world.h"

namespace corvalt {

void GesSwitchLV::describe(eng::TypeBuilder<GesSwitchLV>& t) {
    t.field("MaskHunter", &GesSwitchLV::MaskHunter).field("maskPeste", &GesSwitchLV::maskPeste)
        .field("maskPuesta", &GesSwitchLV::maskPuesta).op("SetPetMask", &GesSwitchLV::SetPetMask);
}

void GesSwitchLV::awake() {
    if (!claimInstance()) return;
    world().dontDestroyOnLoad(gameObject());
}

void GesSwitchLV::SetPetMask() { maskPeste = true; }

}  // namespace corvalt
