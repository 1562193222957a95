#pragma once
// Material: how a surface looks. Materials are shared assets of data/
// ("asset": "Material"); every renderer that names the same file shares
// one object, so changing it changes them all. A renderer that wants its
// own copy (a scrolling water, a tinted highlight) asks for its instance
// material, which copies the shared one on first use.
//
//   { "asset": "Material",
//     "color": "#8a6f4e" | [r, g, b] | [r, g, b, a],   base colour (default white)
//     "emissive": [r, g, b],                            light of its own (default black)
//     "texture": "data/textures/brick.png",             optional, multiplied by the colour
//     "offset": [u, v], "scale": [u, v],                main texture offset and tiling
//     "unlit": false,                                   ignores the lights and the fog
//     "transparent": false,                             alpha blended, drawn after opaque surfaces
//     "doubleSided": false }

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/level/codecs.h"

namespace eng {

class TypeRegistry;

struct Material {
    std::string name;         // the asset path, or "<copy of> ..." for instance copies
    Vec4 color{1, 1, 1, 1};
    Vec3 emissive{0, 0, 0};
    std::string texture;      // as written, relative to the project root; empty for none
    std::filesystem::path texturePath;  // resolved against the project root
    Vec2 mainTextureOffset{0, 0};
    Vec2 mainTextureScale{1, 1};
    bool unlit = false;
    bool transparent = false;
    bool doubleSided = false;

    bool blended() const { return transparent || color.w < 0.999f; }
};

// Reads a Material asset; problems name the file and the key.
std::shared_ptr<Material> loadMaterial(const Json& j, ReadContext& ctx);

void registerMaterialAsset(TypeRegistry& registry);

}  // namespace eng
