/*
 * Finds the player object through a chain of fallbacks, and moves a spawn point either alone or
 * together with that player. The position fields are only read: the spawn point's own object is
 * what moves, first to posInicial in start() and later wherever an operation sends it.
 */
#include "player/keli_player.h"

#include "engine/physics/character_controller.h"
#include "engine/scene/world.h"
#include "player/player_links.h"

namespace corvalt {

void KeliPlayer::describe(eng::TypeBuilder<KeliPlayer>& t) {
    t.field("head", &KeliPlayer::head).field("muriendo", &KeliPlayer::muriendo);
}

void KeliPlayer::awake() { claimInstance("Repe."); }

eng::GameObject* findPlayerObject(const eng::World& world) {
    if (eng::GameObject* p = playerlinks::sceneCorePlayer()) return p;
    // The instance can still point at a marker that has been destroyed, so it is checked before
    // its object is handed out; a dead marker lets the search go on to the name and then the tag.
    if (KeliPlayer* marker = KeliPlayer::Instance; marker && !marker->destroyed()) return &marker->gameObject();
    if (eng::GameObject* named = world.find("ControlPlayer")) return named;
    return world.findWithTag("Player");
}

void PlayerStart::describe(eng::TypeBuilder<PlayerStart>& t) {
    t.field("posInicial", &PlayerStart::posInicial)
        .field("posSewerDead", &PlayerStart::posSewerDead)
        .field("posRecepcion", &PlayerStart::posRecepcion)
        .field("posRoom", &PlayerStart::posRoom)
        .field("posEnfermo", &PlayerStart::posEnfermo)
        .op("CambiaPosicion", &PlayerStart::CambiaPosicion)
        .op("NoEnfermo", &PlayerStart::NoEnfermo)
        .op("Enfermos", &PlayerStart::Enfermos)
        .op("Prision", &PlayerStart::Prision);
}

void PlayerStart::start() { moveHere(posInicial.get()); }

void PlayerStart::moveHere(const eng::GameObject* point) {
    if (point) transform().setPosition(point->transform().position());
}

void PlayerStart::moveWithPlayer(const eng::GameObject* point) {
    // An unset point leaves both the spawn point and the player where they are, while a missing
    // player still lets the spawn point move.
    if (!point) return;
    const eng::Vec3 p = point->transform().position();
    transform().setPosition(p);
    eng::GameObject* player = findPlayerObject(world());
    if (!player) return;
    if (auto* cc = player->getComponent<eng::CharacterController>())
        cc->teleport(p);
    else
        player->transform().setPosition(p);
}

void PlayerStart::CambiaPosicion(eng::GameObject* point) { moveHere(point); }
void PlayerStart::NoEnfermo() { moveWithPlayer(posInicial.get()); }
void PlayerStart::Enfermos() { moveWithPlayer(posEnfermo.get()); }
void PlayerStart::Prision() { moveWithPlayer(posRecepcion.get()); }

}  // namespace corvalt
