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
//     "doubleSided": false,
//     "generator": { "pattern": "brick", "scale": 2, "colors": ["#2a1c16", "#6e4a3a"],
//                    "accent": "#3a4a2a", "wear": 0.5, "seed": 7, "bump": 1.5 } }
// A generator makes the texture from a pattern of the pattern table
// (procedural.h) instead of an image; surfaces then tile it by world
// position, one tile every `scale` metres, whatever the size of the box.
// "texture" and "generator" exclude each other.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/level/codecs.h"
#include "engine/render/procedural.h"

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
    std::optional<TextureGenerator> generator;

    bool blended() const { return transparent || color.w < 0.999f; }
};

// Reads a Material asset; problems name the file and the key.
std::shared_ptr<Material> loadMaterial(const Json& j, ReadContext& ctx);

void registerMaterialAsset(TypeRegistry& registry);

}  // namespace eng
