// Procedural materials: the same generator gives the same bytes, the seed
// and the pattern change them, and `corvalt validate` names the file and
// field of a broken generator or pattern table.

#include <gtest/gtest.h>

#include <sstream>

#include "app/runner.h"
#include "engine/render/procedural.h"
#include "temp_project.h"

namespace {

// Each call builds a fresh table, so equal textures can't come from state shared between
// generators. The layers are filled by position, which ties these lists to the order of the
// layer's fields.
std::shared_ptr<eng::PatternTable> table() {
    auto t = std::make_shared<eng::PatternTable>();
    eng::Pattern brick;
    brick.layers.push_back({eng::PatternShape::Bricks, 4, 1, 8, 4, 0.08f, 1.0f, false, 0});
    brick.layers.push_back({eng::PatternShape::Fbm, 8, 4, 0, 0, 0, 0.3f, false, 0});
    brick.layers.push_back({eng::PatternShape::Streaks, 16, 1, 0, 0, 0, 0.8f, true, 0.5f});
    t->patterns["brick"] = brick;
    return t;
}

eng::TextureGenerator generator(int seed) {
    eng::TextureGenerator g;
    // This name must match the key used in table(); a name without an entry gives a plain texture
    // instead of a failure.
    g.pattern = "brick";
    g.seed = seed;
    g.dark = {0.1f, 0.08f, 0.06f};
    g.light = {0.6f, 0.45f, 0.35f};
    g.table = table();
    return g;
}

// The mean absolute difference of neighbouring pixels' red: 0 for a flat texture.
double detail(const eng::GeneratedTexture& t) {
    double sum = 0;
    // Pixels take four bytes, so the index times 4 lands on red. x starts at 1 because a pixel is
    // compared with its left neighbour, and no pair crosses from one row to the next.
    for (int y = 0; y < t.size; ++y)
        for (int x = 1; x < t.size; ++x)
            sum += std::abs(t.albedo[(y * t.size + x) * 4] - t.albedo[(y * t.size + x - 1) * 4]);
    // A row of size pixels has size - 1 pairs, so 64 gives 64 * 63 = 4032 of them. The size must
    // be at least 2.
    return sum / (t.size * (t.size - 1));
}

TEST(ProceduralTexture, TheSameSeedGivesTheSameBytesAndAnotherSeedOthers) {
    const auto a = eng::generateTexture(generator(7), 64);
    const auto b = eng::generateTexture(generator(7), 64);
    const auto c = eng::generateTexture(generator(8), 64);
    ASSERT_EQ(a.albedo.size(), 64u * 64u * 4u);
    EXPECT_EQ(a.albedo, b.albedo);
    EXPECT_EQ(a.normal, b.normal);
    EXPECT_NE(a.albedo, c.albedo);
    // The two comparisons above would also hold for a texture that changes just its flat colour
    // with the seed; this one demands variation between neighbours.
    EXPECT_GT(detail(a), 3.0) << "bricks and noise, not a flat colour";
}

TEST(ProceduralTexture, AnUnknownPatternIsPlainAndFlat) {
    eng::TextureGenerator g = generator(1);
    g.pattern = "marble";
    const auto t = eng::generateTexture(g, 16);
    // Exact equality is fine here: the sum adds whole byte differences, so a flat picture gives
    // exactly 0.
    EXPECT_EQ(detail(t), 0.0);
    // The third byte of a pixel holds the normal's z, and 255 is its largest value: straight out
    // of the surface.
    for (std::size_t i = 0; i < t.normal.size(); i += 4) EXPECT_EQ(t.normal[i + 2], 255) << "a flat normal";
}

TEST(ProceduralTexture, TheNormalMapFollowsTheRelief) {
    // Bricks have mortar: the normals there tilt, so not every pixel faces straight out.
    const auto t = eng::generateTexture(generator(3), 64);
    int tilted = 0;
    // A true comparison adds 1. The limit of 250 instead of 255 keeps very slight tilts out of the
    // count.
    for (std::size_t i = 0; i < t.normal.size(); i += 4) tilted += t.normal[i + 2] < 250;
    // 4096 / 10 is 409 in whole numbers, so at least 410 pixels must tilt.
    EXPECT_GT(tilted, 64 * 64 / 10);
}

// The generator text is pasted as raw JSON into a material, expected is a piece of the output to
// look for, and what labels a failure.
struct BrokenCase {
    const char* what;
    const char* generator;
    const char* expected;
};

TEST(ProceduralTexture, ValidateNamesTheFileAndFieldOfABrokenGenerator) {
    const BrokenCase cases[] = {
        {"unknown pattern", R"({ "pattern": "marble" })", "generator.pattern: no pattern 'marble'"},
        {"wear out of range", R"({ "pattern": "brick", "wear": 3 })", "generator.wear: expected"},
        {"one colour", R"({ "pattern": "brick", "colors": ["#102030"] })", "generator.colors: expected two colours"},
        {"no pattern", R"({ "seed": 2 })", "needs a \"pattern\""},
        {"unknown key", R"({ "pattern": "brick", "shine": 1 })", "generator.shine: unknown key"},
    };
    for (const auto& c : cases) {
        // A new project per case keeps one broken material from showing up in the output of the
        // next.
        corvalt::test::TempProject p;
        // The pattern table is valid and does hold "brick", so in the cases that name it the fault
        // must come from another key of the generator.
        p.write("data/materials/patterns.json",
                R"({ "asset": "PatternTable", "patterns": { "brick": { "layers": [ { "shape": "bricks" } ] } } })");
        p.write("data/materials/wall.json", std::string(R"({ "asset": "Material", "generator": )") + c.generator + " }");
        std::ostringstream out;
        // Any non-zero result counts as a failed validation; the file and field are then looked
        // for in the text.
        EXPECT_NE(corvalt::app::validate(p.root(), {(p.root() / "data/materials/wall.json").string()}, out), 0) << c.what;
        EXPECT_NE(out.str().find("wall.json"), std::string::npos) << c.what << ": " << out.str();
        EXPECT_NE(out.str().find(c.expected), std::string::npos) << c.what << ": " << out.str();
    }
}

TEST(ProceduralTexture, ValidateNamesABrokenPatternLayer) {
    corvalt::test::TempProject p;
    p.write("data/materials/patterns.json",
            R"({ "asset": "PatternTable", "patterns": { "odd": { "layers": [ { "shape": "hexagons" } ] } } })");
    std::ostringstream out;
    // Here the table itself is the file under test. The expected path counts layers from 0.
    EXPECT_NE(corvalt::app::validate(p.root(), {(p.root() / "data/materials/patterns.json").string()}, out), 0);
    EXPECT_NE(out.str().find("patterns.odd.layers[0].shape: unknown shape 'hexagons'"), std::string::npos) << out.str();
}

}  // namespace
