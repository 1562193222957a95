#include "player/salud.h"

#include <string>

#include "engine/scene/world.h"
#include "game/game_gestor.h"
#include "input/input_manager.h"
#include "player/control_player.h"
#include "player/keli_player.h"

namespace corvalt {

void Salud::describe(eng::TypeBuilder<Salud>& t) {
    t.op("TakeDamage", &Salud::TakeDamage).op("MueroRestart", &Salud::MueroRestart);
}

void Salud::TakeDamage() {
    if (ControlPlayer* player = getComponent<ControlPlayer>()) {
        player->DetenSpiral();
        player->crouchEnabled = false;
        player->EnPieRapid();
        player->isCrouching = false;
    }
    if (InputManager* im = InputManager::Instance) im->QuitaSentado();
}

void Salud::MueroRestart() {
    KeliPlayer* marker = KeliPlayer::Instance;
    if (marker && marker->muriendo) return;
    if (marker) marker->muriendo = true;
    const int map = GameGestor::Instance ? GameGestor::Instance->mapaNow : 0;
    log().info("nos capturan en mapa " + std::to_string(map));
}

}  // namespace corvalt
