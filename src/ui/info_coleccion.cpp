/*
 * Two menu components read saved flags at one moment of their life and push the answer into the
 * scene. InfoColeccion tints its frame and picture each time it is enabled, so an item unlocked
 * since the last showing is picked up then. GestorSkin looks at its flag in start() and not again,
 * so a later change does not reach it.
 */
#include "ui/info_coleccion.h"

#include "engine/render/components.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "game/saved_keys.h"

namespace corvalt {

namespace {
const eng::Vec4 kOwned{1, 1, 1, 1};
const eng::Vec4 kMissing{0.5f, 0.5f, 0.5f, 1};
}  // namespace

void InfoColeccion::describe(eng::TypeBuilder<InfoColeccion>& t) {
    t.field("CualSoy", &InfoColeccion::CualSoy).field("imgPJ", &InfoColeccion::imgPJ);
}

std::string_view InfoColeccion::keyOf(int n) {
    switch (n) {
        case 1: return keys::GoldenEgg.name;
        case 2: return keys::tornelo.name;
        case 3: return keys::torneloFeo.name;
        case 4: return keys::bromStone.name;
        case 5: return keys::TheRipper.name;
        case 6: return keys::detonador.name;
        default: return {};
    }
}

void InfoColeccion::awake() { marco = getComponent<eng::Image>(); }

void InfoColeccion::onEnable() {
    if (CualSoy < 0 || CualSoy >= kEntries) return;
    // Entry 0 has no key, and the short circuit answers for it before keyOf() could return an
    // empty name. The range check above leaves 1 to 6, and each of those has a case there.
    const bool owned = CualSoy == 0 || SavedKeys(world()).flag(SavedKey<int>{keyOf(CualSoy)});
    const eng::Vec4& colour = owned ? kOwned : kMissing;
    if (eng::Image* frame = marco.get()) frame->color = colour;
    if (eng::Image* picture = imgPJ.get()) picture->color = colour;
}

void GestorSkin::describe(eng::TypeBuilder<GestorSkin>& t) {
    t.field("SkinHunter", &GestorSkin::SkinHunter)
        .field("Traje", &GestorSkin::Traje)
        .field("traje1", &GestorSkin::traje1)
        .field("mascara0", &GestorSkin::mascara0)
        .field("mascara1", &GestorSkin::mascara1);
}

void GestorSkin::start() {
    if (!SavedKeys(world()).flag(keys::carta2enUSO)) return;
    if (eng::MeshRenderer* suit = Traje.get()) suit->setSharedMaterial(traje1);
    if (eng::GameObject* m = mascara0.get()) m->setActive(false);
    if (eng::GameObject* m = mascara1.get()) m->setActive(true);
}

}  // namespace corvalt
