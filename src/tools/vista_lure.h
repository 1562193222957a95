#pragma once
// VistaLure: a stretch of floor a hunter can see from its beat. When the
// lure doll lies set down in it (tagged "LureDoll" and placed), the zone's
// `onSeen` fires once; the level wires it to the hunter's VistaDoll with the
// doll, so the hunter comes to look. Taken up again, the doll can be seen
// anew the next time it is set down here. The zone is its object's trigger
// box (made a trigger at creation).
//
//   "VistaLure": { "onSeen": [ { "target": "Hunter", "op": "EnemyAI.VistaDoll", "arg": "LureDoll" } ] }

#include "engine/level/event.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace corvalt {

class VistaLure : public eng::Component {
public:
    static void describe(eng::TypeBuilder<VistaLure>& t);
    void awake() override;
    void onTriggerStay(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

    eng::Event onSeen;
    bool visto = false;  // the doll lying here now has been seen
};

}  // namespace corvalt
