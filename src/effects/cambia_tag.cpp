/*
 * Swaps an item's tag while it is held and puts the earlier one back on dropping.
 */
#include "effects/cambia_tag.h"

#include "engine/scene/game_object.h"

void cambiaTag::describe(eng::TypeBuilder<cambiaTag>& t) {
    t.field("tagPick", &cambiaTag::tagPick)
        .field("soyJaula", &cambiaTag::soyJaula)
        .field("zonaJaula", &cambiaTag::zonaJaula)
        .op("ChgTagPickup", &cambiaTag::ChgTagPickup)
        .op("DropItem", &cambiaTag::DropItem);
}

// Has to run before ChgTagPickup, because the tag read here is the one DropItem restores.
void cambiaTag::onEnable() { remembered_ = gameObject().tag(); }

void cambiaTag::ChgTagPickup() { gameObject().setTag(tagPick); }

void cambiaTag::DropItem() {
    gameObject().setTag(remembered_);
    if (soyJaula && zonaJaula) zonaJaula->setTag("SitioJaula");
}
