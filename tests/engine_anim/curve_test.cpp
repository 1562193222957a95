/*
 * Checks keyframe curves and the named easing functions by comparing sampled values with
 * hand-worked results. Curves are built from keys in code or read from JSON text, then sampled
 * inside and outside their key range. The JSON cases go through one helper that returns the
 * collected problems, so a test can check both the curve and the wording of the errors. The easing
 * test walks the whole name table and looks each name up again.
 */
#include <gtest/gtest.h>

#include "engine/anim/curve.h"
#include "engine/anim/ease.h"

using eng::AnimationCurve;
using eng::CurveKey;

namespace {

AnimationCurve bobCurve() {
    // The player's head-bob curve: keys (0, 0), (0.5, 1), (1, 0), (1.5, -1), (2, 0), flat tangents.
    return AnimationCurve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}, {1.5f, -1, 0, 0}, {2, 0, 0, 0}});
}

// The context only borrows p while the read runs, so the list can be returned by value afterwards.
// An empty list means the text was accepted.
eng::Problems readCurve(const std::string& text, AnimationCurve& out) {
    eng::Problems p;
    eng::ReadContext ctx;
    ctx.problems = &p;
    ctx.file = "curve.json";
    ctx.where = "Elevador.windForceByHeight";
    eng::FieldCodec<AnimationCurve>::read(eng::Json::parse(text), out, ctx);
    return p;
}

}  // namespace

TEST(AnimationCurve, BobCurveAtKeysAndBetween) {
    const AnimationCurve c = bobCurve();
    struct Case {
        float t, want;
    };
    // Flat tangents make each half-segment a smoothstep: the quarter points
    // sit half-way between their keys.
    const Case cases[] = {{0, 0},      {0.5f, 1},      {1, 0},       {1.5f, -1},   {2, 0},
                          {0.25f, 0.5f}, {0.75f, 0.5f}, {1.25f, -0.5f}, {1.75f, -0.5f},
                          {0.125f, 0.15625f}};
    // The last case sits a quarter of the way into the first half-segment: 3 * 0.25^2 - 2 * 0.25^3
    // = 0.15625, which a straight line (0.25) would miss.
    for (const Case& k : cases) EXPECT_NEAR(c.evaluate(k.t), k.want, 1e-5f) << "t = " << k.t;
    EXPECT_FLOAT_EQ(c.lastKeyTime(), 2.0f);
    EXPECT_FLOAT_EQ(c.firstKeyTime(), 0.0f);
}

TEST(AnimationCurve, OutsideTheKeysClampsLoopsOrPingPongs) {
    AnimationCurve c = bobCurve();
    EXPECT_FLOAT_EQ(c.evaluate(-1), 0);
    EXPECT_FLOAT_EQ(c.evaluate(5), 0);
    c.postWrap = eng::CurveWrap::Loop;
    // The keys span 2 seconds, so 2.5 wraps to 0.5 and 2.25 wraps to 0.25.
    EXPECT_NEAR(c.evaluate(2.5f), 1, 1e-5f);
    EXPECT_NEAR(c.evaluate(2.25f), 0.5f, 1e-5f);
    c.postWrap = eng::CurveWrap::PingPong;
    EXPECT_NEAR(c.evaluate(2.5f), -1, 1e-5f);  // 2.5 reflects to 1.5
    c.preWrap = eng::CurveWrap::Loop;
    // Times before the first key follow preWrap, whatever postWrap says: -0.5 wraps to 1.5, where
    // the value is -1.
    EXPECT_NEAR(c.evaluate(-0.5f), -1, 1e-5f);
}

TEST(AnimationCurve, TangentsShapeTheSegment) {
    const AnimationCurve line = AnimationCurve::linear(0, 0, 2, 4);
    // The slope is 4 / 2 = 2, so 0.5 gives 1 and 1.5 gives 3.
    EXPECT_NEAR(line.evaluate(0.5f), 1, 1e-5f);
    EXPECT_NEAR(line.evaluate(1.5f), 3, 1e-5f);
    // A steep start overshoots early.
    const AnimationCurve steep({{0, 0, 0, 4}, {1, 1, 0, 0}});
    // By the cubic Hermite formula the start tangent of 4 adds 0.5625 to the flat curve's 0.15625,
    // about 0.72 in all.
    EXPECT_GT(steep.evaluate(0.25f), 0.5f);
    AnimationCurve empty;
    EXPECT_FLOAT_EQ(empty.evaluate(1), 0);
    EXPECT_FLOAT_EQ(empty.lastKeyTime(), 0);
    AnimationCurve single({{3, 7, 0, 0}});
    // One key makes no segment to interpolate, so its value holds at other times too.
    EXPECT_FLOAT_EQ(single.evaluate(-10), 7);
}

TEST(AnimationCurve, AddKeyKeepsTimeOrder) {
    AnimationCurve c;
    c.addKey(1, 10);
    c.addKey(0, 0);
    // addKey returns the index the key lands on after sorting: 0.5 goes between 0 and 1.
    EXPECT_EQ(c.addKey(0.5f, 5), 1u);
    ASSERT_EQ(c.length(), 3u);
    EXPECT_FLOAT_EQ(c.keys()[0].time, 0);
    EXPECT_FLOAT_EQ(c.keys()[2].time, 1);
}

TEST(AnimationCurve, ReadsLevelFileForms) {
    AnimationCurve c;
    // Keys of two and four numbers may be mixed in one list.
    EXPECT_TRUE(readCurve("[[0, 0], [0.5, 1], [1, 0, 0, 0]]", c).empty());
    EXPECT_NEAR(c.evaluate(0.25f), 0.5f, 1e-5f);
    EXPECT_TRUE(readCurve(R"({"keys": [[0, 1], [1, 2]], "postWrap": "Loop"})", c).empty());
    EXPECT_EQ(c.postWrap, eng::CurveWrap::Loop);

    struct Bad {
        const char* text;
        const char* says;
    };
    const Bad bad[] = {
        {"3", "expected a list of keys"},
        {"[[0]]", "expected [time, value]"},
        {"[[1, 0], [0, 1]]", "time order"},
        {R"({"keys": [], "postWrap": "Bounce"})", "\"Clamp\", \"Loop\" or \"PingPong\""},
        {R"({"key": []})", "unknown key 'key'"},
        {"[[0, \"x\"]]", "expected a number"},
    };
    for (const Bad& b : bad) {
        AnimationCurve keep = AnimationCurve::linear(0, 0, 1, 1);
        const eng::Problems p = readCurve(b.text, keep);
        // With no problems there would be no text to search, so the test stops here.
        ASSERT_FALSE(p.empty()) << b.text;
        EXPECT_NE(p.text().find(b.says), std::string::npos) << p.text();
        EXPECT_NE(p.text().find("curve.json"), std::string::npos) << p.text();
    }
}

TEST(Ease, EveryEaseRunsFromZeroToOne) {
    std::size_t n = 0;
    const auto* table = eng::easeTable(n);
    // Without this an empty table would let the loop pass with nothing checked.
    ASSERT_GT(n, 30u);
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_NEAR(eng::applyEase(table[i].second, 0), 0, 1e-4f) << table[i].first;
        EXPECT_NEAR(eng::applyEase(table[i].second, 1), 1, 1e-4f) << table[i].first;
        EXPECT_EQ(eng::easeByName(table[i].first), table[i].second);
    }
    EXPECT_FLOAT_EQ(eng::applyEase(eng::Ease::EaseInQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(eng::applyEase(eng::Ease::EaseOutQuad, 0.5f), 0.75f);
    EXPECT_NEAR(eng::applyEase(eng::Ease::EaseInOutSine, 0.5f), 0.5f, 1e-6f);
    EXPECT_GT(eng::applyEase(eng::Ease::EaseOutBack, 0.8f), 1.0f);  // overshoots
    // An unknown name gives a false result, not some default ease.
    EXPECT_FALSE(eng::easeByName("easeSideways"));
}
