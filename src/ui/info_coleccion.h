#pragma once
// InfoColeccion: one entry of the main menu's collection. Entry 0 is always
// owned; entries 1 to 6 are owned once their saved key is 1 ("GoldenEgg",
// "tornelo", "torneloFeo", "bromStone", "TheRipper", "detonador", saved by
// the puzzle items that unlock them). Whenever the entry is shown, an owned
// one is drawn in full colour, one still missing half grey; another number
// changes nothing.
//
// GestorSkin: the hunter's outfit of the mission card in use: when
// "carta2enUSO" is 1 the outfit takes `traje1` and the second mask replaces
// the first. SimpleClick (simple_click.h) is its neighbour of the levels.

#include <string_view>

#include "engine/core/ref.h"
#include "engine/level/codecs.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {
class Image;
class MeshRenderer;
struct Material;
}  // namespace eng

namespace corvalt {

class InfoColeccion : public eng::Component {
public:
    static void describe(eng::TypeBuilder<InfoColeccion>& t);
    static constexpr int kEntries = 7;
    // The saved key of entry `n` (1..6); "" for 0 and numbers past the list.
    static std::string_view keyOf(int n);

    void awake() override;
    void onEnable() override;

    int CualSoy = 0;
    eng::Ref<eng::Image> marco;
    eng::Ref<eng::Image> imgPJ;
};

class GestorSkin : public eng::Component {
public:
    static void describe(eng::TypeBuilder<GestorSkin>& t);
    void start() override;

    int SkinHunter = 0;
    eng::Ref<eng::MeshRenderer> Traje;
    eng::Asset<eng::Material> traje1;
    eng::Ref<eng::GameObject> mascara0, mascara1;
};

}  // namespace corvalt
