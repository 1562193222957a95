#include "enemies/enemy_links.h"

#include "enemies/gestor_ia.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/game_gestor.h"
#include "game/ges_switch_lv.h"
#include "player/keli_player.h"
#include "ui/ui_effects.h"

namespace corvalt::hunters {

bool runFlag(eng::World& /*world*/, RunFlag /*flag*/) { return false; }

void setRunFlag(eng::World& /*world*/, RunFlag /*flag*/, bool /*on*/) {}

int mapaCarga(eng::World& /*world*/) { return 0; }

eng::GameObject* playerObject(eng::World& world) { return findPlayerObject(world); }

void chaseMusic(eng::World& /*world*/, bool /*on*/) {}

UIEffects* blackFader(eng::World& /*world*/) {
    GameGestor* g = GameGestor::Instance;
    return g ? g->FadeBackBlack.get() : nullptr;
}

bool gameFinished(eng::World& /*world*/) { return false; }

void setHidingAllowed(eng::World& /*world*/, bool allowed) {
    if (GestorIA* ia = GestorIA::Instance) ia->mePuedoEsconde = allowed;
}

void hideFoodCountdown(eng::World& world) { world.log().info("EnemyAI:: the food mission's countdown is hidden"); }

void foodMissionLost(eng::World& world) { world.log().info("EnemyAI:: the food mission is lost"); }

}  // namespace corvalt::hunters
