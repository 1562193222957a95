/*
 * Both latch calls test one flag, then reach the player controller through a lookup that stores
 * what it finds.
 */
#include "player/hypno_latch.h"

#include "engine/scene/world.h"
#include "player/control_player.h"
#include "player/keli_player.h"

namespace corvalt {

void HypnoLatch::describe(eng::TypeBuilder<HypnoLatch>& t) {
    t.field("player", &HypnoLatch::player).op("LatchOn", &HypnoLatch::LatchOn).op("LatchOff", &HypnoLatch::LatchOff);
}

ControlPlayer* HypnoLatch::target() {
    if (!player)
        if (eng::GameObject* p = findPlayerObject(world())) player = p->getComponent<ControlPlayer>();
    return player.get();
}

void HypnoLatch::LatchOn() {
    if (latched_) return;
    // Set before the lookup, so a change made while no player is found is used up, and a repeated
    // call does not send it again.
    latched_ = true;
    if (ControlPlayer* p = target()) p->SacaEspiral(true);
}

void HypnoLatch::LatchOff() {
    if (!latched_) return;
    latched_ = false;
    if (ControlPlayer* p = target()) p->SacaEspiral(false);
}

}  // namespace corvalt
