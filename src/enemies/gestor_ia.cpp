/*
 * Keeps the player's permission to hide, and handles the lure doll and the point to investigate.
 * While mePuedoEsconde is off, the repeating check compares each listed boss's current state with
 * the roles its own machine names, and turns the permission back on once none matches. The doll
 * and its pieces are driven by messages sent through the registry, so their components need not be
 * known here.
 */
#include "enemies/gestor_ia.h"

#include "enemies/enemy_links.h"
#include "enemies/state_controller.h"
#include "engine/core/log.h"
#include "engine/level/registry.h"
#include "engine/scene/world.h"
#include "player/keli_player.h"

using corvalt::StateController;

void GestorIA::describe(eng::TypeBuilder<GestorIA>& t) {
    t.field("Controllers", &GestorIA::Controllers)
        .field("mePuedoEsconde", &GestorIA::mePuedoEsconde)
        .field("escondidoVisto", &GestorIA::escondidoVisto)
        .field("lureDoll", &GestorIA::lureDoll)
        .field("TrozosPieza", &GestorIA::TrozosPieza)
        .op("LureRoto", &GestorIA::LureRoto)
        .op("CheckingLure", &GestorIA::CheckingLure)
        .op("Investigando", &GestorIA::Investigando);
}

void GestorIA::awake() {
    claimInstance();
}

void GestorIA::start() {
    // Replaces the scene's value, so a level starts with hiding allowed.
    mePuedoEsconde = true;
    invokeRepeating(&GestorIA::Vigila, 4.0, 4.0);
}

// Each boss's own machine names its chase, endless-chase and attack states.
bool GestorIA::algunoPersigue() const {
    for (const auto& ref : Controllers) {
        const StateController* c = ref.get();
        // Skips empty references and bosses whose start has not yet bound a state.
        if (!c || !c->machine || !c->currentState) continue;
        for (const char* role : {"chased", "chasedLoop", "atttak"})
            if (c->currentState == c->machine->managerState(role)) return true;
    }
    return false;
}

// The gameplay music comes back only when no hunter is on the chase either:
// the hunters keep their own chase music.
void GestorIA::Vigila() {
    // The bosses' states are read only while hiding is refused. If it is refused at 5 s, the check
    // at 8 s keeps it so during a chase, and the one at 12 s allows it if the chase is over.
    if (mePuedoEsconde) {
        if (!corvalt::hunters::hunterChasing(world())) corvalt::hunters::chaseMusic(world(), false);
        return;
    }
    if (algunoPersigue()) {
        isChased = true;
        return;
    }
    isChased = false;
    mePuedoEsconde = true;
    if (!corvalt::hunters::hunterChasing(world())) corvalt::hunters::chaseMusic(world(), false);
}

void GestorIA::CancelaPulsos() {
    if (eng::GameObject* doll = lureDoll.get()) world().registry().sendMessage(*doll, "CancelaPulsos");
}

void GestorIA::LureRoto() {
    // Both flags are cleared before the doll is looked up, so they go off even when no doll is
    // set.
    corvalt::hunters::setRunFlag(world(), corvalt::hunters::RunFlag::lureInPose, false);
    corvalt::hunters::setRunFlag(world(), corvalt::hunters::RunFlag::lureDoll, false);
    CancelaPulsos();
    eng::GameObject* doll = lureDoll.get();
    if (!doll) return;
    doll->transform().setPosition(doll->transform().position() + eng::Vec3(0, 0.2f, 0));
    if (eng::GameObject* pieces = TrozosPieza.get()) {
        // Placed before being activated, so the pieces appear at the doll's raised position.
        pieces->transform().setPosition(doll->transform().position());
        pieces->setActive(true);
        world().registry().sendMessage(*pieces, "Reagrupar");
    }
    doll->setActive(false);
}

void GestorIA::CheckingLure() {
    if (eng::GameObject* pieces = TrozosPieza.get()) world().registry().sendMessage(*pieces, "PlayerDead");
}

void GestorIA::Investigando() {
    // Without a player the last marked point is kept.
    if (const corvalt::KeliPlayer* k = corvalt::KeliPlayer::Instance)
        posInvestiga = k->transform().position();
}
