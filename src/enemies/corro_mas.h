#pragma once
// CorroMas: sits on a renderer child of an enemy. While the enemy is out of
// every camera's view and far from a player who has not been noticed, it
// patrols at its off-screen speed; seen again, it walks at its own pace.

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace corvalt {

class EnemyAI;

class CorroMas : public eng::Component {
public:
    static void describe(eng::TypeBuilder<CorroMas>& t);
    void awake() override;
    void onBecameVisible() override;
    void onBecameInvisible() override;

    eng::Ref<EnemyAI> miEnemigo;
};

}  // namespace corvalt
