/*
 * Switches an animator between its "Run" and "Pose" states on request, and finds one among the
 * children when the level assigned none.
 */
#include "tools/rat_ctrl.h"

#include "engine/anim/animator.h"
#include "engine/scene/world.h"

namespace corvalt {

void RatCtrl::describe(eng::TypeBuilder<RatCtrl>& t) {
    t.field("animator", &RatCtrl::animator);
    t.op("SeMueve", &RatCtrl::SeMueve).op("SeDetiene", &RatCtrl::SeDetiene);
}

void RatCtrl::awake() {
    if (!animator) animator = eng::Ref<eng::Animator>(gameObject().getComponentInChildren<eng::Animator>());
}

void RatCtrl::SeMueve() {
    // With no animator found, the request is ignored.
    if (eng::Animator* a = animator.get()) a->play("Run");
}

void RatCtrl::SeDetiene() {
    if (eng::Animator* a = animator.get()) a->play("Pose");
}

}  // namespace corvalt
