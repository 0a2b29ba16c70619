#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "EngineTestUtil.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Text.h"
#include "platform/Log.h"

namespace kelpmoor::testing {
namespace {

using namespace engine;
using namespace engine::ui;

// Text of one line, unscaled: its natural width in canvas units.
float LineWidth(const std::string& s, int size) {
    auto runs =
        ParseRichText(s, TextStyle{static_cast<float>(size), false, false, Color::White()}, true);
    return BreakLines(runs, TextLayoutParams{"", 1.0f, 0.0f, 1.0f}).width;
}

std::string LineText(const TextLayoutResult& r, int line) {
    std::string s;
    for (const auto& p : r.pieces) {
        if (p.line == line) {
            s += p.text;
        }
    }
    return s;
}

TEST(TextLayout, WrapsChineseBetweenCharactersAndLatinBetweenWords) {
    float width = LineWidth("一二三四", 20);
    ASSERT_GT(width, 0.0f) << "no font with Chinese glyphs";
    struct Case {
        const char* text;
        float wrapFactor;  // wrap width as a multiple of the width of "一二三四"
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"一二三四五六七八", 1.01f, {"一二三四", "五六七八"}},
        {"一二\n三", 4.0f, {"一二", "三"}},
        {"一二\n\n三", 4.0f, {"一二", "", "三"}},
        {"alpha beta gamma", 1.0f, {}},  // filled in below: words stay whole
    };
    for (const Case& c : cases) {
        auto runs = ParseRichText(c.text, TextStyle{20.0f, false, false, Color::White()}, true);
        TextLayoutResult r =
            BreakLines(runs, TextLayoutParams{"", 1.0f, width * c.wrapFactor, 1.0f});
        if (c.lines.empty()) {
            for (int line = 0; line < r.lineCount; ++line) {
                std::string t = LineText(r, line);
                EXPECT_TRUE(t == "alpha" || t == "beta" || t == "gamma" || t == "alpha beta" ||
                            t == "beta gamma")
                    << t;
            }
            continue;
        }
        ASSERT_EQ(r.lineCount, static_cast<int>(c.lines.size())) << c.text;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(LineText(r, static_cast<int>(i)), c.lines[i]) << c.text;
        }
    }
}

// Lines of `text` wrapped at `chars` widths of "一" (Chinese characters and full-width marks are
// one such width each).
std::vector<std::string> WrapAt(const std::string& text, float chars) {
    const float unit = LineWidth("一", 20);
    auto runs = ParseRichText(text, TextStyle{20.0f, false, false, Color::White()}, true);
    TextLayoutResult r = BreakLines(runs, TextLayoutParams{"", 1.0f, unit * chars + 0.5f, 1.0f});
    std::vector<std::string> lines;
    for (int line = 0; line < r.lineCount; ++line) {
        lines.push_back(LineText(r, line));
    }
    return lines;
}

TEST(TextLayout, ClosingMarksNeverBeginALineAndOpeningMarksNeverEndOne) {
    ASSERT_GT(LineWidth("一", 20), 0.0f) << "no font with Chinese glyphs";
    ASSERT_LE(LineWidth("。", 20), LineWidth("一", 20)) << "marks wider than characters";
    struct Case {
        std::string text;
        float chars;
        std::vector<std::string> lines;
    };
    std::vector<Case> cases = {
        // The break moves back one character, which goes down with its mark.
        {"一二三，四五", 3, {"一二", "三，四", "五"}},
        {"一二三。」四", 4, {"一二", "三。」四"}},  // a run of closing marks moves as one
        {"一二三四五。", 5, {"一二三四", "五。"}},
        // Nothing would be left on the line: it breaks before the mark as it must.
        {"一。二", 1, {"一", "。", "二"}},
        {"「一", 1, {"「", "一"}},
        // Within the width nothing moves.
        {"一二。三四", 5, {"一二。三四"}},
        // A style change does not open a break: the mark stays with its coloured word.
        {"一二<color=#FF0000FF>三</color>。四", 3, {"一二", "三。四"}},
        // After a forced line break a mark may begin the line.
        {"一\n。二", 3, {"一", "。二"}},
    };
    for (const char* mark : {"。", "，", "！", "？", "、", "」", "）", "：", "；", "』", "》"}) {
        cases.push_back(
            {std::string("一二三") + mark + "四", 3, {"一二", std::string("三") + mark + "四"}});
    }
    for (const char* mark : {"「", "（", "『", "《"}) {
        cases.push_back(
            {std::string("一二") + mark + "三四", 3, {"一二", std::string(mark) + "三四"}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " at " + std::to_string(c.chars));
        EXPECT_EQ(WrapAt(c.text, c.chars), c.lines);
    }
}

TEST(TextLayout, LatinWordsStayWholeUnlessWiderThanTheLine) {
    const float unit = LineWidth("一", 20);
    ASSERT_GT(unit, 0.0f);
    auto wrap = [](const std::string& text, float width) {
        auto runs = ParseRichText(text, TextStyle{20.0f, false, false, Color::White()}, true);
        TextLayoutResult r = BreakLines(runs, TextLayoutParams{"", 1.0f, width, 1.0f});
        std::vector<std::string> lines;
        for (int line = 0; line < r.lineCount; ++line) {
            lines.push_back(LineText(r, line));
        }
        return lines;
    };
    // A word split by a style change still wraps as one word.
    const float ab = LineWidth("ab cd", 20);
    EXPECT_EQ(wrap("ab c<b>d</b>", ab - 0.5f), (std::vector<std::string>{"ab", "cd"}));
    EXPECT_EQ(wrap("ab cd, ef", LineWidth("ab cd,", 20) + 0.5f),
              (std::vector<std::string>{"ab cd,", "ef"}));
    // A word wider than the line is cut between letters, every line holding some.
    const std::vector<std::string> cut = wrap("abcdefghij", LineWidth("abcd", 20) + 0.5f);
    ASSERT_GE(cut.size(), 3u);
    std::string joined;
    for (const std::string& line : cut) {
        EXPECT_FALSE(line.empty());
        EXPECT_LE(LineWidth(line, 20), LineWidth("abcd", 20) + 0.5f) << line;
        joined += line;
    }
    EXPECT_EQ(joined, "abcdefghij");
}

TEST(TextLayout, LineSpacingAndTruncation) {
    auto runs = ParseRichText("一\n二\n三", TextStyle{20.0f, false, false, Color::White()}, true);
    TextLayoutResult single = BreakLines(runs, TextLayoutParams{"", 1.0f, 0.0f, 1.0f});
    TextLayoutResult spaced = BreakLines(runs, TextLayoutParams{"", 1.0f, 0.0f, 2.0f});
    float line = single.lines[0].bottom - single.lines[0].top;
    EXPECT_NEAR(spaced.height - single.height, 2 * line, 0.01f);  // two gaps doubled

    TextLayoutResult cut = single;
    AlignLines(cut, {100, line * 2.5f}, TextAnchor::UpperLeft, true);
    EXPECT_EQ(cut.lineCount, 2);
    EXPECT_EQ(LineText(cut, 2), "");
    TextLayoutResult over = single;
    AlignLines(over, {100, line * 2.5f}, TextAnchor::UpperLeft, false);
    EXPECT_EQ(over.lineCount, 3);
}

TEST(TextLayout, NineAlignments) {
    auto runs = ParseRichText("一", TextStyle{20.0f, false, false, Color::White()}, true);
    TextLayoutResult base = BreakLines(runs, TextLayoutParams{"", 1.0f, 0.0f, 1.0f});
    Vec2 box{200, 100};
    float w = base.lines[0].width;
    float h = base.height;
    for (int a = 0; a < 9; ++a) {
        TextLayoutResult r = base;
        AlignLines(r, box, static_cast<TextAnchor>(a), false);
        float fx = static_cast<float>(a % 3) * 0.5f;
        float fy = static_cast<float>(a / 3) * 0.5f;
        EXPECT_NEAR(r.pieces[0].x, (box.x - w) * fx, 0.01f) << a;
        EXPECT_NEAR(r.pieces[0].y - base.pieces[0].y, (box.y - h) * fy, 0.01f) << a;
    }
}

TEST(Text, BestFitPicksTheLargestSizeThatFits) {
    UiFixture f;
    Node* n = f.Panel("Label", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {-150, -40}, {150, 40});
    auto* text = n->AddComponent<Text>();
    text->text = "探险准备完成";
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 10;
    text->resizeTextMaxSize = 200;
    const TextLayoutResult& r = text->LayoutFor(1.0f, {300, 80});
    float chosen = r.fontSize;
    EXPECT_LT(chosen, 80.0f);
    EXPECT_GT(chosen, 20.0f);
    EXPECT_LE(r.height, 80.5f);
    EXPECT_EQ(r.lineCount, 1);  // six characters on one line fit best here
    // One size larger does not fit.
    auto runs =
        ParseRichText(text->text, TextStyle{chosen + 1, false, false, Color::White()}, true);
    TextLayoutResult bigger = BreakLines(runs, TextLayoutParams{"", 1.0f, 300, 1.0f});
    EXPECT_GT(bigger.height, 80.5f);
    // The cache returns the same layout while nothing changes.
    uint64_t count = text->LayoutCount();
    text->LayoutFor(1.0f, {300, 80});
    EXPECT_EQ(text->LayoutCount(), count);
    text->text = "探险";
    text->LayoutFor(1.0f, {300, 80});
    EXPECT_EQ(text->LayoutCount(), count + 1);
}

TEST(Text, MissingFontFallsBackWithOneLogLine) {
    platform::LogCapture log;
    auto runs = ParseRichText("备用字体", TextStyle{20.0f, false, false, Color::White()}, true);
    TextLayoutResult a = BreakLines(runs, TextLayoutParams{"Fonts/NoSuchFont", 1.0f, 0.0f, 1.0f});
    TextLayoutResult b = BreakLines(runs, TextLayoutParams{"Fonts/NoSuchFont", 2.0f, 0.0f, 1.0f});
    EXPECT_EQ(log.Count("Fonts/NoSuchFont"), 1u);
    // The UI font stands in, so the text still measures.
    EXPECT_FLOAT_EQ(a.width, LineWidth("备用字体", 20));
    EXPECT_GT(b.width, a.width);
}

TEST(FontLibrary, EverySizeAndStyleSharesOneReadOfTheFile) {
    FontLibrary::Reset();
    ASSERT_TRUE(FontLibrary::Get("", 20, false, false));
    EXPECT_EQ(FontLibrary::FileReads(), 1);
    FontLibrary::Font big = FontLibrary::Get("", 48, false, false);
    FontLibrary::Font bold = FontLibrary::Get(FontLibrary::kUiFontPath, 20, true, false);
    EXPECT_TRUE(big);
    EXPECT_TRUE(bold);
    EXPECT_NE(big, bold);
    // Each size still measures as its own face: the bigger one is wider.
    auto runs = ParseRichText("共享字体", TextStyle{20.0f, false, false, Color::White()}, true);
    float small = BreakLines(runs, TextLayoutParams{"", 1.0f, 0.0f, 1.0f}).width;
    float large = BreakLines(runs, TextLayoutParams{"", 2.4f, 0.0f, 1.0f}).width;
    EXPECT_GT(large, small * 2.0f);
    EXPECT_EQ(FontLibrary::FileReads(), 1);
}

// Sizes share a face set to each size as it is used: whatever sizes came between, a text
// measures and rasterises to the very pixels a face opened at its own size gives.
TEST(FontLibrary, ASharedFaceGivesEachSizeItsOwnPixels) {
    FontLibrary::Reset();
    const std::filesystem::path file = FontLibrary::UiFontFile();
    ASSERT_FALSE(file.empty());
    const auto pixels = [](TTF_Font* face, const char* text) {
        std::vector<uint8_t> out;
        SDL_Surface* s =
            face ? TTF_RenderUTF8_Blended(face, text, SDL_Color{255, 255, 255, 255}) : nullptr;
        if (!s) {
            return out;
        }
        out.push_back(static_cast<uint8_t>(s->w));
        out.push_back(static_cast<uint8_t>(s->h));
        for (int y = 0; y < s->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
            out.insert(out.end(), row, row + s->w * 4);
        }
        SDL_FreeSurface(s);
        return out;
    };
    struct Case {
        int size;
        bool italic;
        const char* text;
    };
    // Back and forth between sizes, and a style with a face of its own in between.
    const Case cases[] = {{20, false, "木材 20/120"}, {48, false, "第1天"},
                          {20, true, "夜晚 Lv.3"},    {20, false, "破旧木筏"},
                          {13, false, "木材 20/120"}, {48, false, "状态: 夜晚"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + (c.italic ? " italic " : " ") + c.text);
        const FontLibrary::Font font = FontLibrary::Get("", c.size, false, c.italic);
        ASSERT_TRUE(font);
        TTF_Font* own = TTF_OpenFontIndex(file.string().c_str(), c.size, 0);
        ASSERT_NE(own, nullptr);
        TTF_SetFontStyle(own, c.italic ? TTF_STYLE_ITALIC : TTF_STYLE_NORMAL);
        TTF_SetFontHinting(own, TTF_HINTING_LIGHT);
        int ownWidth = 0, sharedWidth = 0, h = 0;
        TTF_SizeUTF8(own, c.text, &ownWidth, &h);
        TTF_SizeUTF8(FontLibrary::Use(font), c.text, &sharedWidth, &h);
        EXPECT_EQ(sharedWidth, ownWidth);
        EXPECT_EQ(TTF_FontAscent(FontLibrary::Use(font)), TTF_FontAscent(own));
        const std::vector<uint8_t> want = pixels(own, c.text);
        ASSERT_FALSE(want.empty());
        EXPECT_TRUE(pixels(FontLibrary::Use(font), c.text) == want);
        TTF_CloseFont(own);
    }
}

TEST(Text, InvalidUtf8IsDroppedNotDrawn) {
    auto runs = ParseRichText(
        "A\xff\xfe"
        "B",
        TextStyle{20.0f, false, false, Color::White()}, true);
    TextLayoutResult r = BreakLines(runs, TextLayoutParams{"", 1.0f, 0.0f, 1.0f});
    EXPECT_EQ(LineText(r, 0), "AB");
}

}  // namespace
}  // namespace kelpmoor::testing
