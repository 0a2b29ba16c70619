/*
 * Checks where text may be broken into lines, under the library's rules and under a simpler
 * built-in set. Both functions fill a list of byte offsets, and Pieces cuts the text at them so
 * that the cases can be written as readable fragments. The shared cases run through both sets, the
 * finer ones only through the library's, and damaged UTF-8 is checked for valid offsets alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/LineBreaks.h"

namespace kelpmoor::testing {
namespace {

// The pieces between the break opportunities.
std::vector<std::string> Pieces(const std::string& text, bool simple) {
    std::vector<size_t> breaks;
    if (simple) {
        platform::SimpleLineBreakOpportunities(text, breaks);
    } else {
        platform::LineBreakOpportunities(text, breaks);
    }
    std::vector<std::string> pieces;
    size_t from = 0;
    for (size_t at : breaks) {
        // Offsets must rise strictly and lie inside the text, so neither the start nor the end is
        // reported as a break and no piece of a non-empty text is empty. For 一二。三, 12 bytes long,
        // the breaks are 3 and 9.
        EXPECT_GT(at, from) << text;
        EXPECT_LT(at, text.size()) << text;
        pieces.push_back(text.substr(from, at - from));
        from = at;
    }
    // The tail after the last break is added even when there are no breaks, which is why empty
    // text gives one empty piece.
    pieces.push_back(text.substr(from));
    return pieces;
}

using Lines = std::vector<std::string>;

TEST(LineBreaks, TheLibraryRulesAreThere) {
    EXPECT_TRUE(platform::HasLineBreakRules());
}

// Both the library's rules and the simple ones keep Chinese punctuation with its neighbour.
TEST(LineBreaks, ClosingMarksStayWithTheTextBeforeAndOpeningMarksWithTheTextAfter) {
    struct Case {
        std::string text;
        Lines pieces;
    };
    const std::vector<Case> cases = {
        {"一二。三", {"一", "二。", "三"}},
        {"一，二、三！四？五", {"一，", "二、", "三！", "四？", "五"}},
        {"说：「好」；走）", {"说：", "「好」；", "走）"}},
        {"（一）二", {"（一）", "二"}},
        {"一。」二", {"一。」", "二"}},
        {"中文", {"中", "文"}},
        {"alpha beta", {"alpha ", "beta"}},
        {"", {""}},
    };
    for (bool simple : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(simple ? "simple: " : "library: ") + c.text);
            EXPECT_EQ(Pieces(c.text, simple), c.pieces);
        }
    }
}

TEST(LineBreaks, TheLibraryKeepsNumbersAndGraphemesWholeAndBreaksAfterHyphens) {
    struct Case {
        std::string text;
        Lines pieces;
    };
    const std::vector<Case> cases = {
        {"HP -12。", {"HP ", "-12。"}},
        {"1,000.5%", {"1,000.5%"}},
        {"well-kept", {"well-", "kept"}},
        {"e\xCC\x81t\xC3\xA9", {"e\xCC\x81t\xC3\xA9"}},  // e + combining acute stays one word
        {"一\n二", {"一\n", "二"}},
        {"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB一",
         {"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB", "一"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Passes false because these expectations are held against the library's rules only.
        EXPECT_EQ(Pieces(c.text, false), c.pieces);
    }
}

TEST(LineBreaks, DamagedTextStillGivesOffsetsInsideIt) {
    for (bool simple : {false, true}) {
        // Holds a byte that is never valid in UTF-8 and a three-byte sequence cut off after two.
        // Just the range and order of the offsets are checked, not their exact places.
        const std::string text = "一\xff二\xe4\xb8三 ab";
        std::vector<size_t> breaks;
        if (simple) {
            platform::SimpleLineBreakOpportunities(text, breaks);
        } else {
            platform::LineBreakOpportunities(text, breaks);
        }
        size_t last = 0;
        for (size_t at : breaks) {
            EXPECT_GT(at, last);
            EXPECT_LT(at, text.size());
            last = at;
        }
        EXPECT_FALSE(breaks.empty());
    }
}

}  // namespace
}  // namespace kelpmoor::testing
