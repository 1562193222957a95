/*
 * Turns the JSON value of a layer mask field into bits, either straight from one number or by
 * joining the layers in a list.
 */
#include "interaction/layer_mask_field.h"

#include "engine/scene/world.h"

namespace eng {

void FieldCodec<corvalt::LayerMaskField>::read(const Json& j, corvalt::LayerMaskField& v, const ReadContext& ctx) {
    if (j.is_number_integer()) {
        const std::int64_t n = j.get<std::int64_t>();
        if (n < -1 || n > 0xFFFFFFFFll) return ctx.problem("a layer mask number is -1 or 0..4294967295, got " + describeJson(j));
        // -1 is the only negative number let through and becomes kAllLayers; 0 is valid and
        // selects no layer.
        v.bits = n == -1 ? kAllLayers : static_cast<LayerMask>(n);
        return;
    }
    if (!j.is_array()) return ctx.problem("expected a layer mask: bits, or a list of layer names or numbers, got " + describeJson(j));
    LayerMask bits = 0;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const Json& e = j[i];
        const ReadContext at = ctx.at("[" + std::to_string(i) + "]");
        if (e.is_number_integer()) {
            const std::int64_t n = e.get<std::int64_t>();
            if (n < 0 || n > 31) {
                at.problem("expected a layer number 0..31, got " + describeJson(e));
                continue;
            }
            bits |= layerBit(static_cast<int>(n));
        } else if (e.is_string()) {
            // Names need the world's layer table; with no world in the context every name is
            // reported as unknown, while numbers still work.
            const int layer = ctx.world ? ctx.world->layers().layer(e.get<std::string>()) : -1;
            if (layer < 0) {
                at.problem("no layer named '" + e.get<std::string>() + "' (name it in the level's \"layers\")");
                continue;
            }
            bits |= layerBit(layer);
        } else {
            at.problem("expected a layer name or number, got " + describeJson(e));
        }
    }
    // A bad entry is reported and left out, so the good ones still count. The early returns above
    // leave v as it was.
    v.bits = bits;
}

}  // namespace eng
