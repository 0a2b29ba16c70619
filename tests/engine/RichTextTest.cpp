/*
 * Checks how marked-up UI text is split into styled runs, how it is stripped to bare text, and how
 * colour texts are read. A table of inputs goes through ParseRichText from one base style, and the
 * resulting runs are compared in order with the listed ones. Separate tests cover the mode that
 * keeps tags as text, StripRichText and ParseColorText.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/RichText.h"

namespace kelpmoor::testing {
namespace {

using namespace engine;
using namespace engine::ui;

const Color kBase{1, 1, 1, 1};
const Color kGold = Color::FromBytes(0xF0, 0xC9, 0x71, 0xFF);
const Color kRedHalf = Color::FromBytes(0xFF, 0x00, 0x00, 0x80);

struct Expected {
    std::string text;
    float size;
    bool bold;
    Color color;
    // True while a colour tag is in force, even with bold or size tags nested inside it; a run
    // that merely keeps the base colour has false.
    bool tagColor;
};

struct RichCase {
    const char* name;
    const char* input;
    std::vector<Expected> runs;
};

class RichTextParse : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichTextParse, Runs) {
    const auto& c = GetParam();
    TextStyle base{20.0f, false, false, kBase};
    auto runs = ParseRichText(c.input, base, true);
    // Must stop the test on a mismatch: the loop indexes both lists with the same i and would read
    // past the expected runs if the parser gave more.
    ASSERT_EQ(runs.size(), c.runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(runs[i].text, c.runs[i].text);
        EXPECT_FLOAT_EQ(runs[i].size, c.runs[i].size);
        EXPECT_EQ(runs[i].bold, c.runs[i].bold);
        EXPECT_EQ(runs[i].color, c.runs[i].color);
        EXPECT_EQ(runs[i].tagColor, c.runs[i].tagColor);
    }
}

// A closing tag brings back the style outside it: in "nested" the size goes from 20 to 30 and back
// to 20 for the last run, which also loses bold and gold. Anything that is not a known tag with a
// valid value stays in the run letter for letter. The case name becomes part of the test name, so
// it must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Tags, RichTextParse,
    ::testing::Values(
        RichCase{"plain", "木材 +12", {{"木材 +12", 20, false, kBase, false}}},
        RichCase{"size",
                 "A<size=40>大</size>B",
                 {{"A", 20, false, kBase, false},
                  {"大", 40, false, kBase, false},
                  {"B", 20, false, kBase, false}}},
        RichCase{"colorWithAlpha",
                 "<color=#FF000080>危险</color>",
                 {{"危险", 20, false, kRedHalf, true}}},
        RichCase{
            "colorShortHex", "<color=#F00>x</color>", {{"x", 20, false, Color(1, 0, 0, 1), true}}},
        RichCase{"bold",
                 "<b>粗</b>细",
                 {{"粗", 20, true, kBase, false}, {"细", 20, false, kBase, false}}},
        RichCase{"nested",
                 "<color=#F0C971FF>金<b>粗<size=30>大</size></b></color>尾",
                 {{"金", 20, false, kGold, true},
                  {"粗", 20, true, kGold, true},
                  {"大", 30, true, kGold, true},
                  {"尾", 20, false, kBase, false}}},
        RichCase{"nestedSameTag",
                 "<size=30>a<size=40>b</size>c</size>d",
                 {{"a", 30, false, kBase, false},
                  {"b", 40, false, kBase, false},
                  {"c", 30, false, kBase, false},
                  {"d", 20, false, kBase, false}}},
        RichCase{"unknownTagIsText", "<u>x</u>", {{"<u>x</u>", 20, false, kBase, false}}},
        RichCase{"badValueIsText", "<size=big>x", {{"<size=big>x", 20, false, kBase, false}}},
        RichCase{"strayCloseIsText", "a</b>b", {{"a</b>b", 20, false, kBase, false}}},
        RichCase{"unclosedRunsToEnd", "<b>a", {{"a", 20, true, kBase, false}}},
        RichCase{"lessThanSign", "1 < 2", {{"1 < 2", 20, false, kBase, false}}},
        RichCase{"quotedValue",
                 "<color=\"red\">r</color>",
                 {{"r", 20, false, Color(1, 0, 0, 1), true}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RichText, PlainModeKeepsTagsAsText) {
    auto runs = ParseRichText("<b>x</b>", TextStyle{}, false);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "<b>x</b>");
    EXPECT_FALSE(runs[0].bold);
}

TEST(RichText, StripLeavesWhatTheReaderSees) {
    EXPECT_EQ(StripRichText("<color=#FFFFFFFF>HP</color> <b><size=30>86</size></b> / 100"),
              "HP 86 / 100");
}

TEST(RichText, ColorTexts) {
    struct Case {
        const char* text;
        bool ok;
        Color color;
    };
    // Eight digits end in alpha, so 0x40 gives 64 / 255, about 0.25; six digits mean alpha 1. Five
    // digits, a non-hex digit and an empty text are refused.
    for (const Case& c : {Case{"#00FF00", true, Color(0, 1, 0, 1)},
                          Case{"#0000FF40", true, Color::FromBytes(0, 0, 255, 0x40)},
                          Case{"white", true, Color(1, 1, 1, 1)}, Case{"#GG0000", false, {}},
                          Case{"#12345", false, {}}, Case{"", false, {}}}) {
        Color out;
        EXPECT_EQ(ParseColorText(c.text, out), c.ok) << c.text;
        // After a refusal the content of the output colour is left unchecked.
        if (c.ok) {
            EXPECT_EQ(out, c.color) << c.text;
        }
    }
}

}  // namespace
}  // namespace kelpmoor::testing
