/*
 * Switches the player's spiral effect on and off, remembering the state so that repeated calls do
 * nothing.
 */
#include "effects/hypnosis.h"

#include "effects/effects_links.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

void Hypnosis::describe(eng::TypeBuilder<Hypnosis>& t) {
    t.op("Hynosis", &Hypnosis::Hynosis).op("NoHypno", &Hypnosis::NoHypno);
}

void Hypnosis::start() { player_ = corvalt::effectslinks::findPlayer(world()); }

void Hypnosis::Hynosis() {
    // Without a player the flag stays as it was, so a call that reached nobody is not remembered
    // as done.
    if (on_ || !player_) return;
    on_ = true;
    corvalt::effectslinks::playerSpiral(player_.get(), true);
}

void Hypnosis::NoHypno() {
    if (!on_ || !player_) return;
    on_ = false;
    corvalt::effectslinks::playerSpiral(player_.get(), false);
}
