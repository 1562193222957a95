/*
 * Switches a cyborg from animated to ragdoll when it is killed, and reports the death once.
 */
#include "missions/cybo_mision.h"

#include "engine/anim/animator.h"
#include "engine/physics/rigidbody.h"

namespace corvalt {

void CyboMision::describe(eng::TypeBuilder<CyboMision>& t) {
    t.field("animator", &CyboMision::animator)
        .field("ragdollJoints", &CyboMision::ragdollJoints)
        .field("alMorir", &CyboMision::alMorir)
        .op("Muere", &CyboMision::Muere)
        .op("RagdollSI", &CyboMision::RagdollSI)
        .op("SetKinematic", &CyboMision::SetKinematic);
}

// Standing, the joints follow the animation, not the physics.
void CyboMision::start() {
    // A cyborg killed before its start must stay a ragdoll, so its joints are not frozen again.
    if (!muerto_) SetKinematic(true);
}

void CyboMision::Muere() {
    if (muerto_) return;
    // Set before the event, so a listener calling Muere again returns at once.
    muerto_ = true;
    RagdollSI();
    alMorir.invoke();
}

// Called alone, this drops the cyborg without marking it dead or firing alMorir.
void CyboMision::RagdollSI() {
    if (eng::Animator* a = animator.get()) a->setEnabled(false);
    SetKinematic(false);
}

void CyboMision::SetKinematic(bool b) {
    for (const eng::Ref<eng::Rigidbody>& joint : ragdollJoints)
        if (eng::Rigidbody* body = joint.get()) {
            body->setKinematic(b);
            // A sleeping body would hang in place after being freed.
            if (!b) body->wakeUp();
        }
}

}  // namespace corvalt
