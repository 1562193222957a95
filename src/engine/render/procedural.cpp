/*
 * Paints an albedo map and a normal map from a named pattern, which is a stack of noise and block
 * layers. loadPatternTable turns JSON into the table of patterns, and readTextureGenerator fills a
 * generator and ties it to that table. generateTexture then makes two passes: the first sums
 * layers into height, accent and grime fields, the second colours them and takes slopes from
 * neighbouring heights. The readers report a number out of range but keep it, so the painting side
 * clamps several of them again. Variation comes from the seed alone, so equal inputs give equal
 * pixels.
 */
#include "engine/render/procedural.h"

#include <stb_perlin.h>

#include <algorithm>
#include <cmath>

#include "engine/level/assets.h"
#include "engine/level/registry.h"

namespace eng {

namespace {

constexpr float kTau = 6.28318530718f;

struct ShapeName {
    const char* name;
    PatternShape shape;
};
// loadPatternTable searches this list for a layer's shape. Its error message spells the names out
// by hand, so a new shape has to be added there and in layerValue too.
constexpr ShapeName kShapes[] = {{"fbm", PatternShape::Fbm},         {"turbulence", PatternShape::Turbulence},
                                 {"ridge", PatternShape::Ridge},     {"streaks", PatternShape::Streaks},
                                 {"bricks", PatternShape::Bricks},   {"tiles", PatternShape::Tiles},
                                 {"planks", PatternShape::Planks},   {"ripples", PatternShape::Ripples}};

// A wrap of 0 would ask stb for its full period of 256 instead of a small one, hence the lower
// limit of 1.
int wrapOf(int cells) { return std::clamp(cells, 1, 256); }

// One octave of noise that repeats every `cells` across the unit tile, -1..1.
float tiled(float u, float v, int cells, float z, int seed) {
    const int w = wrapOf(cells);
    // stb takes its seed from one byte, so seeds 256 apart give the same noise at the same z.
    return stb_perlin_noise3_seed(u * static_cast<float>(w), v * static_cast<float>(w), z, w, w, 0, seed & 255);
}

// How octaves folds signed noise into 0..1: Plain shifts and halves it, Absolute leaves dark
// creases where the noise crosses zero, and Ridged turns those crossings into bright, narrow
// crests.
enum class Sum { Plain, Absolute, Ridged };

// Octaves from `cells` upwards, halving in weight; 0..1.
float octaves(float u, float v, int cells, int count, float z, int seed, Sum sum) {
    float total = 0, amp = 1, norm = 0;
    int c = std::max(cells, 1);
    for (int i = 0; i < std::max(count, 1); ++i) {
        // Each octave gets its own z slice and seed, so the finer ones are not shrunken copies of
        // the first. From 4 cells, three octaves use 4, 8 and 16.
        const float n = tiled(u, v, c, z + static_cast<float>(i) * 1.7f, seed + i);
        float s = 0;
        switch (sum) {
            case Sum::Plain: s = n * 0.5f + 0.5f; break;
            case Sum::Absolute: s = std::fabs(n); break;
            case Sum::Ridged: s = (1.0f - std::fabs(n)) * (1.0f - std::fabs(n)); break;
        }
        total += s * amp;
        norm += amp;
        amp *= 0.5f;
        c = std::min(c * 2, 256);
    }
    // Dividing by the summed weights keeps the range the same for any octave count: three octaves
    // weigh 1 + 0.5 + 0.25 = 1.75. At least one octave runs, so norm is not 0.
    return std::clamp(total / norm, 0.0f, 1.0f);
}

// A small integer hash: per-brick and per-board variation.
float cellHash(int x, int y, int seed) {
    // Unsigned arithmetic makes overflow wrap in a defined way, and negative inputs convert to it
    // cleanly. The low 16 bits become a value from 0 to 1, both ends included, and the same cell
    // and seed repeat it exactly.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^ static_cast<std::uint32_t>(y) * 0xd8163841u ^
                      static_cast<std::uint32_t>(seed) * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

// Smooth step from 0 at e0 to 1 at e1, flat at both ends. The floor under the divisor turns equal
// edges into a hard step instead of a division by zero, which happens in blocks when mortar is 0.
float smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / std::max(e1 - e0, 1e-6f), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Blocks in rows: 1 on a block, falling to 0 in the mortar between them.
float blocks(float u, float v, int rows, int columns, float mortar, bool offset, int seed) {
    const float fy = v * static_cast<float>(rows);
    const int row = static_cast<int>(std::floor(fy));
    float fx = u * static_cast<float>(columns);
    // Odd rows shift by half a block, which gives the brick bond.
    if (offset && (row & 1)) fx += 0.5f;
    const int col = static_cast<int>(std::floor(fx));
    const float lx = fx - std::floor(fx), ly = fy - std::floor(fy);
    // The gap in units of a block's height, so mortar looks even both ways.
    const float aspect = static_cast<float>(rows) / static_cast<float>(std::max(columns, 1));
    const float edge = std::min(std::min(lx, 1 - lx) / aspect, std::min(ly, 1 - ly));
    // The shift can push col up to columns, and the remainder brings it back to 0. With 4 columns,
    // an odd row at u = 0.99 gives fx 4.46 and col 4, so the half brick at the right edge gets the
    // same shade as its other half at the left. Shades run from 0.9 to 1.
    const float face = 0.9f + 0.1f * cellHash(col % std::max(columns, 1), row, seed);
    // Fully mortar up to half the mortar width, fully block from the whole width on: with mortar
    // 0.1, an edge of 0.05 gives 0 and 0.1 gives the face shade.
    return smooth(mortar * 0.5f, mortar, edge) * face;
}

// Value of one layer at a point of the unit tile, before weight and threshold. z and seed choose
// the variation; u and v choose the place.
float layerValue(const PatternLayer& l, float u, float v, float z, int seed) {
    switch (l.shape) {
        case PatternShape::Fbm: return octaves(u, v, l.frequency, l.octaves, z, seed, Sum::Plain);
        case PatternShape::Turbulence: return octaves(u, v, l.frequency, l.octaves, z, seed, Sum::Absolute);
        case PatternShape::Ridge: return octaves(u, v, l.frequency, l.octaves, z, seed, Sum::Ridged);
        case PatternShape::Streaks: {
            // Fine across, coarse down: runs of grime from the top.
            const int across = wrapOf(l.frequency);
            // Just two cells down the tile against `across` cells over it, so the noise stretches
            // into long vertical runs.
            const float n = stb_perlin_noise3_seed(u * static_cast<float>(across), v * 2.0f, z, across, 2, 0, seed & 255);
            return std::clamp(n * 0.8f + 0.5f, 0.0f, 1.0f);
        }
        case PatternShape::Bricks: return blocks(u, v, l.rows, l.columns, l.mortar, true, seed);
        case PatternShape::Tiles: return blocks(u, v, l.rows, l.columns, l.mortar, false, seed);
        case PatternShape::Planks: {
            const float fy = v * static_cast<float>(l.rows);
            const int row = static_cast<int>(std::floor(fy));
            const float ly = fy - std::floor(fy);
            // Falls to 0 on the seam between boards, which also hides the jump in grain from one
            // board to the next. The added 0.01 keeps a thin seam even when mortar is 0.
            const float gap = smooth(0.0f, l.mortar + 0.01f, std::min(ly, 1 - ly));
            const int along = wrapOf(l.frequency);
            // Adding row to z cuts each board from its own slice of noise. The grain is stretched
            // along u, and u wraps at `along` cells.
            const float grain = stb_perlin_noise3_seed(u * static_cast<float>(along), fy * 6.0f, z + static_cast<float>(row),
                                                       along, 0, 0, seed & 255);
            return gap * (0.65f + 0.25f * grain + 0.1f * cellHash(row, 0, seed));
        }
        case PatternShape::Ripples: {
            const float warp = tiled(u, v, 4, z, seed) * 1.5f;
            // frequency is a whole number, so moving u or v by 1 adds whole turns and the sine
            // meets itself at the tile's edges. The warp bends the bands by up to about one and a
            // half turns.
            return 0.5f + 0.5f * std::sin(kTau * (static_cast<float>(l.frequency) * (u + v) + warp));
        }
    }
    return 0;
}

// Clamps before rounding, so a value outside 0..1 saturates instead of wrapping round. 0.5 becomes
// 128.
std::uint8_t byte(float x) { return static_cast<std::uint8_t>(std::lround(std::clamp(x, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

// Null for an unknown name. Otherwise the pointer leads into the table's own storage, so the table
// has to outlive its use.
const Pattern* PatternTable::find(std::string_view name) const {
    auto it = patterns.find(name);
    return it == patterns.end() ? nullptr : &it->second;
}

std::string PatternTable::names() const {
    std::string s;
    for (const auto& [name, p] : patterns) s += (s.empty() ? "" : ", ") + name;
    return s;
}

// Without a table or a matching pattern the result is still usable: height stays 1 and accent and
// grime stay 0, so the albedo is the plain light colour and the normals are flat.
GeneratedTexture generateTexture(const TextureGenerator& g, int size) {
    GeneratedTexture t;
    t.size = std::clamp(size, 4, 2048);
    const std::size_t n = static_cast<std::size_t>(t.size) * static_cast<std::size_t>(t.size);
    const Pattern* p = g.table ? g.table->find(g.pattern) : nullptr;
    // The remainder keeps z small, where floats still resolve the noise finely, however large the
    // seed is.
    const float z = static_cast<float>(g.seed % 1024) * 0.618f;

    std::vector<float> height(n, p ? 0.5f : 1.0f), accent(n, 0.0f), grime(n, 0.0f);
    float heightWeight = 0;
    // Sums absolute weights, so a layer with a negative weight carves into the others without
    // upsetting the scale. Weights 1 and -0.5 with values 0.9 and 0.4 give 0.7 / 1.5, about 0.47.
    // Accent layers do not count.
    if (p)
        for (const auto& l : p->layers)
            if (!l.accent) heightWeight += std::fabs(l.weight);
    for (int y = 0; y < t.size; ++y)
        for (int x = 0; x < t.size; ++x) {
            // Samples at texel centres, so the last texel and the first are one ordinary step
            // apart when the texture repeats.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(t.size);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(t.size);
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(t.size) + static_cast<std::size_t>(x);
            if (p) {
                float h = 0, a = 0;
                int layerSeed = g.seed;
                for (const auto& l : p->layers) {
                    // The seed rises with each layer, accent layers included, so two layers of the
                    // same shape differ. Reordering layers or inserting one changes the look of
                    // those after it.
                    const float value = layerValue(l, u, v, z, ++layerSeed);
                    if (l.accent)
                        a = std::max(a, l.weight * smooth(l.threshold, l.threshold + 0.12f, value));
                    else
                        h += l.weight * value;
                }
                // A pattern made of accent layers alone has no height to scale and gets a level
                // 0.5.
                height[i] = heightWeight > 0 ? std::clamp(h / heightWeight, 0.0f, 1.0f) : 0.5f;
                accent[i] = std::clamp(a, 0.0f, 1.0f);
            }
            // Its own z offset and seed keep the grime from following the pattern's layers.
            if (p) grime[i] = octaves(u, v, 4, 3, z + 9.1f, g.seed + 101, Sum::Plain);
        }

    t.albedo.resize(n * 4);
    t.normal.resize(n * 4);
    const float wear = std::clamp(g.wear, 0.0f, 1.0f);
    // Height differences between neighbouring texels shrink as the texture grows, so the strength
    // grows with size to keep slopes alike: 64 texels use bump as given, 128 use twice that.
    const float bump = std::clamp(g.bump, 0.0f, 4.0f) * static_cast<float>(t.size) / 64.0f;
    // Reads height with wraparound, so x = -1 gives the last column and the normals match across
    // the edges. The single added size covers steps of one texel.
    const auto at = [&](int x, int y) {
        x = (x + t.size) % t.size;
        y = (y + t.size) % t.size;
        return height[static_cast<std::size_t>(y) * static_cast<std::size_t>(t.size) + static_cast<std::size_t>(x)];
    };
    // A second pass, because the slopes need neighbours to the right and below that the first pass
    // would not have filled yet.
    for (int y = 0; y < t.size; ++y)
        for (int x = 0; x < t.size; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(t.size) + static_cast<std::size_t>(x);
            const float h = height[i];
            Vec3 c = g.dark + (g.light - g.dark) * h;
            c = c + (g.accent - c) * accent[i];
            // Grime settles where the surface is low: cracks, mortar, seams.
            const float dirt = wear * smooth(0.35f, 0.8f, grime[i]) * (1.0f - 0.6f * h);
            // At full wear and full grime, the lowest surface has dirt 1 and keeps a quarter of
            // its colour, while the highest has dirt 0.4 and keeps 0.7.
            c *= 1.0f - 0.75f * dirt;
            t.albedo[i * 4 + 0] = byte(c.x);
            t.albedo[i * 4 + 1] = byte(c.y);
            t.albedo[i * 4 + 2] = byte(c.z);
            t.albedo[i * 4 + 3] = 255;
            // Central differences: half the change across two texels. A rise towards +x tilts the
            // normal towards -x, and a level surface stores 128, 128, 255.
            const float dx = (at(x + 1, y) - at(x - 1, y)) * 0.5f * bump;
            const float dy = (at(x, y + 1) - at(x, y - 1)) * 0.5f * bump;
            const Vec3 nrm = glm::normalize(Vec3(-dx, -dy, 1.0f));
            t.normal[i * 4 + 0] = byte(nrm.x * 0.5f + 0.5f);
            t.normal[i * 4 + 1] = byte(nrm.y * 0.5f + 0.5f);
            t.normal[i * 4 + 2] = byte(nrm.z * 0.5f + 0.5f);
            // The normal map's alpha channel carries the height.
            t.normal[i * 4 + 3] = byte(h);
        }
    return t;
}

// Reads the keys that are present and leaves the other settings of g as they were. Problems go to
// ctx and reading carries on, so one pass can report several mistakes.
void readTextureGenerator(const Json& j, TextureGenerator& g, const ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.problem("expected an object with pattern, scale, colors, accent, wear, seed, bump; got " + describeJson(j));
        return;
    }
    // Reports, but does not change the value.
    const auto inRange = [](const ReadContext& at, float v, float lo, float hi) {
        if (v < lo || v > hi)
            at.problem("expected " + std::to_string(lo).substr(0, 4) + ".." + std::to_string(hi).substr(0, 4) + ", got " +
                       std::to_string(v));
    };
    bool hasPattern = false;
    for (const auto& [key, value] : j.items()) {
        const ReadContext at = ctx.at("." + key);
        if (key == "pattern") {
            FieldCodec<std::string>::read(value, g.pattern, at);
            // Set even if the value could not be read as a string, so a wrong type does not also
            // bring the complaint about a missing pattern.
            hasPattern = true;
        } else if (key == "scale") {
            FieldCodec<float>::read(value, g.scale, at);
            inRange(at, g.scale, 0.05f, 100.0f);
        } else if (key == "colors") {
            if (!value.is_array() || value.size() != 2) {
                at.problem("expected two colours, dark then light, got " + describeJson(value));
                continue;
            }
            Vec4 c{0, 0, 0, 1};
            FieldCodec<Vec4>::read(value[0], c, at.at("[0]"));
            g.dark = Vec3(c);
            FieldCodec<Vec4>::read(value[1], c, at.at("[1]"));
            g.light = Vec3(c);
        } else if (key == "accent") {
            Vec4 c{0, 0, 0, 1};
            FieldCodec<Vec4>::read(value, c, at);
            g.accent = Vec3(c);
        } else if (key == "wear") {
            FieldCodec<float>::read(value, g.wear, at);
            inRange(at, g.wear, 0.0f, 1.0f);
        } else if (key == "seed") {
            FieldCodec<int>::read(value, g.seed, at);
            if (g.seed < 0) at.problem("expected a seed of 0 or more, got " + std::to_string(g.seed));
        } else if (key == "bump") {
            FieldCodec<float>::read(value, g.bump, at);
            inRange(at, g.bump, 0.0f, 4.0f);
        } else {
            at.problem("unknown key; a generator has pattern, scale, colors, accent, wear, seed, bump");
        }
    }
    if (!hasPattern) {
        ctx.problem("a generator needs a \"pattern\"");
        return;
    }
    // With no asset store in the context, g.table stays as it was. The name can be checked only
    // once a table is there.
    if (ctx.assets) g.table = ctx.assets->load<PatternTable>(kPatternTablePath, ctx);
    if (g.table && !g.table->find(g.pattern))
        ctx.at(".pattern").problem("no pattern '" + g.pattern + "' in " + std::string(kPatternTablePath) + " (it has " +
                                   g.table->names() + ")");
}

// Builds the table from whatever can be read and does not return null. A malformed pattern is left
// out whole, while a malformed layer is dropped and its siblings stay.
std::shared_ptr<PatternTable> loadPatternTable(const Json& j, ReadContext& ctx) {
    auto table = std::make_shared<PatternTable>();
    for (const auto& [key, value] : j.items()) {
        // Skipped so that this key is not reported as unknown.
        if (key == "asset") continue;
        if (key != "patterns") {
            ctx.at(key).problem("unknown key; a PatternTable has patterns");
            continue;
        }
        if (!value.is_object()) {
            ctx.at(key).problem("expected an object of named patterns, got " + describeJson(value));
            continue;
        }
        for (const auto& [name, pj] : value.items()) {
            const ReadContext pat = ctx.at("patterns." + name);
            Pattern p;
            if (!pj.is_object() || !pj.contains("layers") || !pj["layers"].is_array() || pj["layers"].empty()) {
                pat.problem("expected { \"layers\": [ ... ] } with at least one layer");
                continue;
            }
            for (std::size_t i = 0; i < pj["layers"].size(); ++i) {
                const Json& lj = pj["layers"][i];
                const ReadContext at = pat.at(".layers[" + std::to_string(i) + "]");
                PatternLayer l;
                if (!lj.is_object()) {
                    at.problem("expected a layer object, got " + describeJson(lj));
                    continue;
                }
                bool shaped = false;
                for (const auto& [k, v] : lj.items()) {
                    const ReadContext f = at.at("." + k);
                    if (k == "shape") {
                        std::string s;
                        FieldCodec<std::string>::read(v, s, f);
                        for (const auto& sn : kShapes)
                            if (s == sn.name) {
                                l.shape = sn.shape;
                                shaped = true;
                            }
                        if (!shaped)
                            f.problem("unknown shape '" + s +
                                      "'; shapes are fbm, turbulence, ridge, streaks, bricks, tiles, planks, ripples");
                        // Marks an unknown shape as given, so the check after the loop does not
                        // complain a second time. The layer keeps its default shape.
                        shaped = true;
                    } else if (k == "frequency") {
                        FieldCodec<int>::read(v, l.frequency, f);
                        if (l.frequency < 1 || l.frequency > 256) f.problem("expected 1..256");
                    } else if (k == "octaves") {
                        FieldCodec<int>::read(v, l.octaves, f);
                        if (l.octaves < 1 || l.octaves > 8) f.problem("expected 1..8");
                    } else if (k == "rows") {
                        FieldCodec<int>::read(v, l.rows, f);
                        if (l.rows < 1 || l.rows > 64) f.problem("expected 1..64");
                    } else if (k == "columns") {
                        FieldCodec<int>::read(v, l.columns, f);
                        if (l.columns < 1 || l.columns > 64) f.problem("expected 1..64");
                    } else if (k == "mortar") {
                        FieldCodec<float>::read(v, l.mortar, f);
                        if (l.mortar < 0 || l.mortar > 0.5f) f.problem("expected 0..0.5");
                    } else if (k == "weight") {
                        FieldCodec<float>::read(v, l.weight, f);
                    } else if (k == "into") {
                        std::string s;
                        FieldCodec<std::string>::read(v, s, f);
                        if (s == "accent")
                            l.accent = true;
                        else if (s != "height")
                            f.problem("expected \"height\" or \"accent\", got '" + s + "'");
                    } else if (k == "threshold") {
                        FieldCodec<float>::read(v, l.threshold, f);
                    } else {
                        f.problem("unknown key; a layer has shape, frequency, octaves, rows, columns, mortar, weight, "
                                  "into, threshold");
                    }
                }
                if (!shaped) at.problem("a layer needs a \"shape\"");
                // Layers with reported problems are kept, in file order, which generateTexture's
                // per-layer seeds depend on.
                p.layers.push_back(l);
            }
            // Stored even if its layers were all dropped; generateTexture then finds no height
            // weight and uses 0.5 throughout.
            table->patterns[name] = std::move(p);
        }
    }
    return table;
}

void registerPatternTableAsset(TypeRegistry& registry) {
    registry.addAsset<PatternTable>("PatternTable", [](const Json& j, ReadContext& ctx) { return loadPatternTable(j, ctx); });
}

}  // namespace eng
