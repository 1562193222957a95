#pragma once
// A scene-set layer mask. Level files write either the bits as a number
// (-1: every layer) or a list of layers by number or by the names the level
// gives them in its "layers" section:
//   "interactionLayerMask": ["Interactable", "PickupObject", 0]

#include <cstdint>

#include "engine/level/codecs.h"
#include "engine/physics/collision.h"

namespace corvalt {

struct LayerMaskField {
    eng::LayerMask bits = 0;
    bool contains(int layer) const { return (bits & eng::layerBit(layer)) != 0; }
};

}  // namespace corvalt

namespace eng {
template <>
struct FieldCodec<corvalt::LayerMaskField> {
    static std::string typeName() { return "layer mask (bits, or a list of layer names or numbers)"; }
    static void read(const Json& j, corvalt::LayerMaskField& v, const ReadContext& ctx);
    static Json write(const corvalt::LayerMaskField& v) { return static_cast<std::int64_t>(v.bits); }
};
}  // namespace eng
