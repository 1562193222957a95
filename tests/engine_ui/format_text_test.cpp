/*
 * Checks how numbers, composite strings and tagged text become the characters shown on screen.
 * Single numbers go through a pattern or, with toText, a default form; formatComposite places such
 * results into a sentence, and parseRichText splits a string into styled runs laid over a base
 * style. Malformed items and tags are expected to stay visible as written.
 */
#include <gtest/gtest.h>

#include "engine/ui/format.h"
#include "engine/ui/graphic.h"

using eng::formatComposite;
using eng::formatNumber;

TEST(Format, PatternsTheTextsUse) {
    struct Case {
        double value;
        const char* pattern;
        const char* want;
    };
    // Ties round away from zero: 2.5 gives 3 and -2.5 gives -3. A literal inside a pattern does
    // not split the number, so digits fill from the right and the surplus goes in front: 12345 as
    // 00:00 gives 123:45. A negative value that rounds to zero loses its sign. Semicolons separate
    // the forms for positive, negative and zero.
    const Case cases[] = {
        {7, "00", "07"},          {25, "00", "25"},           {123, "00", "123"},      {-5, "00", "-05"},
        {74, "00:00", "00:74"},   {5, "00:00", "00:05"},      {12345, "00:00", "123:45"},
        {3.25, "00.0", "03.3"},   {3.24, "00.0", "03.2"},     {12.35, "00.0", "12.4"}, {0.04, "00.0", "00.0"},
        {-0.04, "0.0", "0.0"},    {0.5, "#.##", ".5"},        {2, "#.##", "2"},        {1234.5, "#,##0.0", "1,234.5"},
        {0.256, "0%", "26%"},     {5, "\\#0", "#5"},          {5, "'n='0", "n=5"},     {-3, "0;(0)", "(3)"},
        {0, "0;(0);zero", "zero"}, {2.5, "0", "3"},           {1.5, "0", "2"},         {-2.5, "0", "-3"},
        {5, "D2", "05"},          {123, "D2", "123"},         {-7, "D3", "-007"},      {1234.56, "N1", "1,234.6"},
        {1234.5, "N", "1,234.50"}, {0.125, "F2", "0.13"},     {3, "F", "3.00"},        {0.5, "P0", "50 %"},
        {255, "X", "FF"},         {255, "x4", "00ff"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatNumber(c.value, c.pattern), c.want) << c.value << " as " << c.pattern;
}

TEST(Format, FloatsKeepTheDigitsADesignerWrote) {
    EXPECT_EQ(formatNumber(1.15f, "0.0"), "1.2");   // stored as 1.1499999...
    // The stored float lies just under 2.675, so rounding its exact value would give 2.67.
    EXPECT_EQ(formatNumber(2.675f, "0.00"), "2.68");
    EXPECT_EQ(formatNumber(1.15, "0.0"), "1.2");    // a double at its 15 digits
    EXPECT_EQ(formatNumber(12, "00"), "12");
    EXPECT_EQ(eng::toText(5.0f), "5");
    EXPECT_EQ(eng::toText(0.1f), "0.1");
    EXPECT_EQ(eng::toText(7.5f), "7.5");
    EXPECT_EQ(eng::toText(1e7f), "1E+07");
    EXPECT_EQ(eng::toText(-0.0f), "0");
    EXPECT_EQ(eng::toText(42), "42");
    // NaN ignores the pattern.
    EXPECT_EQ(formatNumber(std::nan(""), "00"), "NaN");
}

TEST(Format, CompositeItems) {
    EXPECT_EQ(formatComposite("{0:D2}:{1:D2}:{2:D2}", {7, 5, 30}), "07:05:30");
    EXPECT_EQ(formatComposite("{0} m", {12.5f}), "12.5 m");
    // A positive width pads on the left, a negative one on the right.
    EXPECT_EQ(formatComposite("[{0,4}|{1,-3}]", {7, "a"}), "[   7|a  ]");
    // Doubled braces print one brace, and the innermost pair is the item.
    EXPECT_EQ(formatComposite("{{{0}}}", {1}), "{1}");
    EXPECT_EQ(formatComposite("{1} and {x}", {1}), "{1} and {x}") << "bad items stay as written";
    EXPECT_EQ(formatComposite("{0:00.0} m", {3.25}), "03.3 m");
}

TEST(RichText, TagsMakeRunsAndBadTagsShowAsText) {
    eng::TextRun base;
    base.color = {1, 1, 1, 1};
    base.size = 14;
    auto runs = eng::parseRichText("Take <b>the key</b> and <color=#ff0000>run</color>", base);
    // The plain text between the two tags is a run of its own, which makes four.
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, "Take ");
    EXPECT_TRUE(runs[1].bold);
    EXPECT_EQ(runs[1].text, "the key");
    EXPECT_FALSE(runs[2].bold);
    EXPECT_EQ(runs[3].color, eng::Vec4(1, 0, 0, 1));

    // Nested tags add up on one run.
    runs = eng::parseRichText("<size=20><i>big</i></size> <color=yellow>y</color>", base);
    EXPECT_EQ(runs[0].size, 20);
    EXPECT_TRUE(runs[0].italic);
    EXPECT_FLOAT_EQ(runs.back().color.y, 1);

    eng::Text t;
    t.text = "a <b>b and <foo>c</foo> 3 < 4";
    EXPECT_EQ(t.plainText(), "a <b>b and <foo>c</foo> 3 < 4") << "unclosed and unknown tags stay";
    t.text = "<b>x</b>";
    EXPECT_EQ(t.plainText(), "x");
    // With rich text off, even well-formed tags are shown.
    t.richText = false;
    EXPECT_EQ(t.plainText(), "<b>x</b>");
}
