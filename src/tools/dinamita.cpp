#include "tools/dinamita.h"

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/scene/world.h"
#include "tools/tools_links.h"

namespace corvalt {

void Dinamita::describe(eng::TypeBuilder<Dinamita>& t) {
    t.field("miBox", &Dinamita::miBox).field("PartisExplo", &Dinamita::PartisExplo);
}

void Dinamita::awake() {
    if (!miBox) miBox = eng::Ref<eng::BoxCollider>(getComponent<eng::BoxCollider>());
}

void Dinamita::onEnable() {
    size = toolslinks::bigBlasts(world()) ? 1 : 0;
    if (size == 1) transform().setLocalScale({kBiggerScale, kBiggerScale, kBiggerScale});
    StBoss = {};
    matado = false;
    startSequence("Detona", Detona());
}

eng::Sequence Dinamita::Detona() {
    co_await eng::wait(0.5);
    gameObject().setLayer(0);
    gameObject().setTag("Dinamita");
    eng::trace(world().services(), "tools", gameObject().name() + " blast");
    if (PartisExplo) world().instantiate(PartisExplo.name, transform().position(), eng::identityQuat());
    co_await eng::wait(0.04);
    gameObject().setActive(false);
}

void Dinamita::onTriggerEnter(eng::Collider& other) {
    if (other.gameObject().layer() != kBossLayer) return;
    log().info("matando al boss");
    tryBoss(other);
}

void Dinamita::onTriggerStay(eng::Collider& other) {
    if (other.gameObject().layer() == kBossLayer) tryBoss(other);
}

void Dinamita::tryBoss(eng::Collider& other) {
    if (matado) return;
    eng::GameObject& part = other.gameObject();
    // Set before the call: a boss that shrugs the blast off (attacking) is
    // not knocked out by it later, nor is a second boss.
    matado = true;
    eng::GameObject* boss = toolslinks::knockOutBoss(part);
    if (!boss) {
        // Not part of a state-machine boss: the blast stays free for one.
        matado = false;
        log().info("Dinamita:: '" + part.name() + "' has no state controller to knock out");
        return;
    }
    StBoss = eng::Ref<eng::GameObject>(boss);
    eng::trace(world().services(), "tools", gameObject().name() + " knocks out " + boss->name());
}

}  // namespace corvalt
