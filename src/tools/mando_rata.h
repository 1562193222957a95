#pragma once
// MandoRata: the rat's remote control, on the director's rat stick (JoyRata,
// the engine's on-screen stick on a canvas of its own). While that canvas
// is shown, the stick, or the movement keys and the gamepad's left stick,
// steer the rat as the player sees it: pushed up it runs away from the
// camera, pushed right it runs to the camera's right. Moving the stick sets
// the rat running (its mueveRata on, RatCtrl "Run"); letting go stops it.
//
//   "MandoRata": { "rata": "Rata" }

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace corvalt {

class MandoRata : public eng::Component {
public:
    static void describe(eng::TypeBuilder<MandoRata>& t);
    void update() override;
    void onDisable() override;

    eng::Ref<eng::GameObject> rata;
    float deadZone = 0.2f;
    bool moviendo = false;  // the rat is running

private:
    void stop();
};

}  // namespace corvalt
