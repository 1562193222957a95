#pragma once
// SoloLure: the lure doll's loose pieces and their assembly. Each piece's
// pick-up event calls Cogido: the piece is collected (let go from the hand
// and switched off a moment later) and counted. With the daily prize
// "lureInstant", or on the energy station, more than four pieces make the
// doll: the HUD's lure image fills over about two seconds while the player
// is held, then the doll is put in his hand. Elsewhere the pieces wait for
// the crafting character. When the doll is kicked apart, Reagrupar lays
// the pieces out again where it broke.
//
//   "SoloLure": { "partes": ["./P0", ...], "posRoto": ["./Spots/S0", ...],
//                 "visibles": ["./P0/Mesh", ...], "padre": "." }

#include <vector>

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {
class Image;
}

namespace corvalt {

class SoloLure : public eng::Component {
public:
    static void describe(eng::TypeBuilder<SoloLure>& t);
    // More than this many pieces make a doll.
    static constexpr int kPiecesBeforeDoll = 4;
    // The assembly: this many steps of 0.05 fill, 0.1 s apart.
    static constexpr int kSteps = 20;
    static constexpr double kStepSeconds = 0.1;
    // A picked piece leaves the hand this long after it was taken.
    static constexpr double kLetGoSeconds = 0.05;
    // The pickable objects' layer, for regrouped pieces.
    static constexpr int kPickupLayer = 9;

    void Cogido();
    void FabriCando();
    void Reagrupar();
    // The player died: a running assembly stops with an empty image.
    void PlayerDead();

    std::vector<eng::Ref<eng::GameObject>> partes;
    std::vector<eng::Ref<eng::GameObject>> posRoto;
    std::vector<eng::Ref<eng::GameObject>> visibles;
    eng::Ref<eng::GameObject> padre;
    eng::Ref<eng::Image> lureSlide;
    bool MakingLure = false;
    int trozoPick = 0;

private:
    // The HUD's lure image (the level's own when set), or none.
    eng::Image* slide();
    void letGoPiece();
    eng::Sequence DecreseSlider();
};

}  // namespace corvalt
