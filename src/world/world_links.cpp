/*
 * Hands door requests to the director and level switcher through their static Instance pointers,
 * testing each for null first, and reads the difficulty through a SavedKeys built on the calling
 * component's world.
 */
#include "world/world_links.h"

#include "engine/core/log.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"
#include "game/game_gestor.h"
#include "game/ges_switch_lv.h"
#include "game/saved_keys.h"

namespace corvalt::doors {

void message(const eng::Component& from, const std::string& key) {
    if (GameGestor* director = GameGestor::Instance)
        director->SacaTexto(key);
    else
        from.log().info(key);
}

int difficulty(const eng::Component& from) { return SavedKeys(from.world()).get(keys::Dificil); }

void markGateOpen(const eng::Component& /*from*/) {
    if (GesSwitchLV* switcher = GesSwitchLV::Instance) switcher->verjaOpen = true;
}

}  // namespace corvalt::doors
