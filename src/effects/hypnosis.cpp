#include "effects/hypnosis.h"

#include "engine/scene/world.h"
#include "player/control_player.h"

void Hypnosis::describe(eng::TypeBuilder<Hypnosis>& t) {
    t.op("Hynosis", &Hypnosis::Hynosis).op("NoHypno", &Hypnosis::NoHypno);
}

void Hypnosis::start() { player_ = world().findObjectOfType<corvalt::ControlPlayer>(); }

void Hypnosis::Hynosis() {
    if (on_ || !player_) return;
    on_ = true;
    player_->SacaEspiral(true);
}

void Hypnosis::NoHypno() {
    if (!on_ || !player_) return;
    on_ = false;
    player_->SacaEspiral(false);
}
