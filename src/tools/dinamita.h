#pragma once
// Dinamita: the blast of a stick of dynamite, a short-lived trigger volume.
// The level enables the object to set it off: after a 0.5 s fuse it is
// tagged "Dinamita" (what hunters and the player look for in their
// contacts), puts out its particles and switches itself off 0.04 s later.
// Meanwhile the first state-machine boss (physics layer 19) found inside is
// knocked out, at most one per blast.

#include <string>

#include "engine/core/ref.h"
#include "engine/level/codecs.h"
#include "engine/level/registry.h"
#include "engine/physics/collider.h"
#include "engine/scene/component.h"

namespace corvalt {

class Dinamita : public eng::Component {
public:
    static void describe(eng::TypeBuilder<Dinamita>& t);
    // The bosses' layer.
    static constexpr int kBossLayer = 19;
    // The saved prize's blast scale.
    static constexpr float kBiggerScale = 30.0f;

    void awake() override;
    void onEnable() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerStay(eng::Collider& other) override;

    eng::Ref<eng::BoxCollider> miBox;
    eng::TemplateRef PartisExplo;
    int size = 0;          // the saved "exploBigger" as read when set off
    bool matado = false;   // a boss was already knocked out by this blast
    eng::Ref<eng::GameObject> StBoss;  // the boss found in the blast

private:
    eng::Sequence Detona();
    void tryBoss(eng::Collider& other);
};

}  // namespace corvalt
