#pragma once
// GesSwitchLV: the level switcher, the one object kept across every scene
// load; it carries the state of the run. This holds the mask flags the camera
// rig sets so far.

#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/single_instance.h"

namespace corvalt {

class GesSwitchLV : public eng::Component, public eng::SingleInstance<GesSwitchLV> {
public:
    static void describe(eng::TypeBuilder<GesSwitchLV>& t);

    void awake() override;

    // The plague mask is owned.
    void SetPetMask();

    bool MaskHunter = false;  // the hunter mask is carried
    bool maskPeste = false;   // the plague mask is owned
    bool maskPuesta = false;  // the plague mask is worn (keeps the toxic gas out)
};

}  // namespace corvalt
