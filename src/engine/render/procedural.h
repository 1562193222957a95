#pragma once
// Procedural textures: surfaces made from noise and simple shapes instead
// of pictures, so the game ships no image assets and every copy draws the
// same pixels. A material names a pattern of the pattern table and gives
// its own colours, wear and seed (see material.h); the front end asks for
// the pixels the first time it draws the material and keeps them, so a
// headless run never pays for them.
//
// The pattern table (data/materials/patterns.json, "asset": "PatternTable")
// names each pattern as a stack of layers; each layer is one of the
// built-in shapes below, weighted into the height (relief and shade) or
// into the accent mask (rust, mortar, moss, stains):
//   { "asset": "PatternTable",
//     "patterns": {
//       "brick": { "layers": [
//         { "shape": "bricks", "rows": 8, "columns": 4, "mortar": 0.07, "weight": 1 },
//         { "shape": "fbm", "frequency": 8, "octaves": 4, "weight": 0.3 },
//         { "shape": "fbm", "frequency": 4, "octaves": 3, "weight": 0.8, "into": "accent", "threshold": 0.55 } ] } } }
// Shapes: "fbm", "turbulence", "ridge" (noise sums of `octaves` octaves
// from `frequency` cells across the tile), "streaks" (noise stretched
// down the tile: drips and grain), "bricks" and "tiles" (`rows` x
// `columns` blocks, bricks offset every other row, with `mortar` gaps),
// "planks" (`rows` boards with grain), "ripples" (`frequency` rings of
// moving water). Every shape tiles, so a texture repeats without seams.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/level/codecs.h"

namespace eng {

class TypeRegistry;

enum class PatternShape { Fbm, Turbulence, Ridge, Streaks, Bricks, Tiles, Planks, Ripples };

struct PatternLayer {
    PatternShape shape = PatternShape::Fbm;
    int frequency = 4;   // noise cells across the tile (a power of two keeps the tile seamless)
    int octaves = 4;
    int rows = 8, columns = 4;
    float mortar = 0.06f;
    float weight = 1.0f;
    bool accent = false;       // into the accent mask instead of the height
    float threshold = 0.0f;    // accent: the value below which there is none
};

struct Pattern {
    std::vector<PatternLayer> layers;
};

struct PatternTable {
    std::map<std::string, Pattern, std::less<>> patterns;
    const Pattern* find(std::string_view name) const;
    std::string names() const;  // "brick, concrete, ..." for messages
};

// What a material asks of a pattern.
struct TextureGenerator {
    std::string pattern;
    float scale = 2.0f;            // metres one tile covers on a surface
    Vec3 dark{0.2f, 0.2f, 0.2f};   // the colour of the low parts
    Vec3 light{0.5f, 0.5f, 0.5f};  // and of the high ones
    Vec3 accent{0.3f, 0.15f, 0.05f};
    float wear = 0.3f;             // 0..1, grime gathered in the low parts
    int seed = 1;
    float bump = 1.0f;             // 0..4, strength of the relief in the light
    std::shared_ptr<const PatternTable> table;  // where `pattern` is looked up
};

struct GeneratedTexture {
    int size = 0;                       // square, size x size
    std::vector<std::uint8_t> albedo;   // RGBA, row 0 at v = 0
    std::vector<std::uint8_t> normal;   // RGBA: tangent-space normal in rgb, height in a
};

// The texture of a generator at `size` pixels square. The same generator
// gives the same bytes on every run and every machine. An unknown pattern
// gives a plain texture in the `light` colour.
GeneratedTexture generateTexture(const TextureGenerator& g, int size);

// Reads a material's "generator" object; problems name each key.
void readTextureGenerator(const Json& j, TextureGenerator& g, const ReadContext& ctx);

std::shared_ptr<PatternTable> loadPatternTable(const Json& j, ReadContext& ctx);
void registerPatternTableAsset(TypeRegistry& registry);

// Where the table lives: materials look their patterns up here.
inline constexpr const char* kPatternTablePath = "data/materials/patterns.json";

}  // namespace eng
