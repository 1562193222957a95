/*
 * Finds the enemy above this renderer's object and turns the renderer's visibility callbacks into
 * calls that switch that enemy's walking speed.
 */
#include "enemies/corro_mas.h"

#include "enemies/enemy_ai.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"

namespace corvalt {

void CorroMas::describe(eng::TypeBuilder<CorroMas>& t) { t.field("miEnemigo", &CorroMas::miEnemigo); }

void CorroMas::awake() {
    // A reference already set by the level wins; the search up the parents is the fallback.
    if (miEnemigo) return;
    eng::GameObject* parent = gameObject().parent();
    EnemyAI* enemy = parent ? parent->getComponentInParent<EnemyAI>() : nullptr;
    if (!enemy) {
        log().warning("CorroMas:: " + gameObject().path() + ": no EnemyAI on a parent");
        return;
    }
    miEnemigo = eng::Ref<EnemyAI>(enemy);
}

void CorroMas::onBecameVisible() {
    if (EnemyAI* e = miEnemigo.get()) e->CorrerVisible();
}

void CorroMas::onBecameInvisible() {
    if (EnemyAI* e = miEnemigo.get()) e->CorrerNoVisible();
}

}  // namespace corvalt
