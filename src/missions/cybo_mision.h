#pragma once
// CyboMision: one cyborg of the food mission. A hit ends it: it falls as a
// ragdoll (animator off, every joint's body free) and says so once through
// `alMorir`, which the mission counts. Until then its joints are kinematic
// and its animator plays.
//
//   "CyboMision": { "animator": ".", "ragdollJoints": ["./Torso", "./Head"] }

#include <vector>

#include "engine/core/ref.h"
#include "engine/level/event.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {
class Animator;
class Rigidbody;
}  // namespace eng

namespace corvalt {

class CyboMision : public eng::Component {
public:
    static void describe(eng::TypeBuilder<CyboMision>& t);

    void start() override;

    // The cyborg is killed: ragdoll, then `alMorir` (once; later hits do nothing).
    void Muere();
    // The cyborg falls as a ragdoll.
    void RagdollSI();
    // Every joint's body kinematic (true) or free (false).
    void SetKinematic(bool b);

    bool muerto() const { return muerto_; }

    eng::Ref<eng::Animator> animator;
    std::vector<eng::Ref<eng::Rigidbody>> ragdollJoints;
    eng::Event alMorir;

private:
    bool muerto_ = false;
};

}  // namespace corvalt
