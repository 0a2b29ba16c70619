/*
 * Breaks styled text into lines, measures it and aligns the result in a rectangle. BreakLines
 * opens a font per run, has Tokenise cut the cleaned text into tokens, fills lines with them
 * greedily and then merges each line into pieces with final positions. AlignLines is a second step
 * that drops overflowing lines and shifts the pieces. Run indices tie the stages together: a
 * token's run selects its font, stroke and colour throughout.
 */
#include "engine/ui/TextLayout.h"

#include <SDL_ttf.h>
#include <utf8proc.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/FontLibrary.h"
#include "platform/LineBreaks.h"
#include "platform/TextElements.h"

namespace engine::ui {

namespace {

// A stretch of text from a single run, or a newline marker with empty text.
struct Token {
    size_t run;
    std::string text;
    bool newline = false;
    float width = 0.0f;
    // No line may begin with this token: it stays on the line of the token before it (a closing
    // mark after its word, the word after an opening mark, a word split by a style change).
    bool glued = false;
};

// The width includes trailing spaces, so a following word is tested against the position where it
// would really start.
struct LineBuild {
    std::vector<Token> tokens;
    float width = 0.0f;
};

// Gives 0 for empty text and for a font that cannot be used, so layout carries on without that
// text's width.
float Measure(const FontLibrary::Font& font, const std::string& text) {
    TTF_Font* face = text.empty() ? nullptr : FontLibrary::Use(font);
    if (!face) {
        return 0.0f;
    }
    int w = 0;
    int h = 0;
    TTF_SizeUTF8(face, text.c_str(), &w, &h);
    return static_cast<float>(w);
}

// The runs' text as it is laid out, in one string: damaged UTF-8 bytes and '\r' dropped rather
// than drawn as garbage, tabs as spaces. `starts[r]` is where run r begins.
std::string CleanText(const std::vector<TextRun>& runs, std::vector<size_t>& starts) {
    std::string all;
    starts.clear();
    for (const TextRun& run : runs) {
        // Recorded before appending, so an empty run gets the same start as the run after it.
        starts.push_back(all.size());
        const std::string& s = run.text;
        size_t i = 0;
        while (i < s.size()) {
            utf8proc_int32_t cp = 0;
            auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i),
                                      static_cast<utf8proc_ssize_t>(s.size() - i), &cp);
            if (n <= 0) {
                // Skipping a single byte lets decoding resume at the next valid character.
                ++i;
                continue;
            }
            if (cp == '\t') {
                all += ' ';
            } else if (cp != '\r') {
                all.append(s, i, static_cast<size_t>(n));
            }
            i += static_cast<size_t>(n);
        }
    }
    return all;
}

// Cuts the text where a line may break (Unicode's rules, see platform/LineBreaks.h), where a run
// ends and around each '\n'. Tokens a line must not begin with are marked glued.
std::vector<Token> Tokenise(const std::vector<TextRun>& runs) {
    std::vector<size_t> starts;
    const std::string all = CleanText(runs, starts);
    // Kept between calls on a thread so its storage can be reused.
    thread_local std::vector<size_t> breaks;
    platform::LineBreakOpportunities(all, breaks);
    std::vector<Token> tokens;
    size_t nextBreak = 0;
    size_t run = 0;
    size_t at = 0;
    bool afterNewline = true;  // the text's start, like a line's, takes any token
    while (at < all.size()) {
        // A loop, because empty runs share a start and several may have to be passed at once.
        while (run + 1 < starts.size() && starts[run + 1] <= at) {
            ++run;
        }
        // Afterwards nextBreak is the first break beyond `at`, so the entry before it is the one
        // that could equal `at`.
        while (nextBreak < breaks.size() && breaks[nextBreak] <= at) {
            ++nextBreak;
        }
        if (all[at] == '\n') {
            tokens.push_back({run, "", true});
            ++at;
            afterNewline = true;
            continue;
        }
        // For "Hello world" with a break at 6 and a style change at 3, the tokens are "Hel", "lo "
        // and "world". The second starts at 3, which is no break, so it is glued to the first.
        const bool mayBreak = afterNewline || (nextBreak > 0 && breaks[nextBreak - 1] == at);
        size_t end = nextBreak < breaks.size() ? breaks[nextBreak] : all.size();
        if (run + 1 < starts.size()) {
            end = std::min(end, starts[run + 1]);
        }
        // Without a further newline, find returns npos, the largest value, and the minimum is
        // unaffected. Every candidate lies beyond `at`, so the loop advances.
        end = std::min(end, all.find('\n', at));
        tokens.push_back({run, all.substr(at, end - at), false, 0.0f, !mayBreak});
        at = end;
        afterNewline = false;
    }
    return tokens;
}

std::string TrimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') {
        s.pop_back();
    }
    return s;
}

}  // namespace

TextLayoutResult BreakLines(const std::vector<TextRun>& runs, const TextLayoutParams& params) {
    TextLayoutResult result;
    std::vector<FontLibrary::Font> fonts;
    std::vector<int> strokes;
    for (const TextRun& run : runs) {
        // At least one pixel, so tiny sizes still ask for a usable font; size 14 at density 1.5
        // gives 21.
        int px = std::max(1, static_cast<int>(std::lround(run.size * params.pixelsPerUnit)));
        fonts.push_back(FontLibrary::Get(params.fontPath, px, false, run.italic));
        strokes.push_back(run.bold ? FontLibrary::BoldStroke(px) : 0);
    }
    std::vector<Token> tokens = Tokenise(runs);
    for (Token& t : tokens) {
        // Bold strokes are drawn to the right of the glyphs, so their count in pixels is part of
        // the width.
        t.width = Measure(fonts[t.run], t.text) + static_cast<float>(strokes[t.run]);
    }

    std::vector<LineBuild> lines(1);
    bool wrap = params.wrapWidth > 0.0f;
    // Newline markers take up no room, so a line holding just a marker counts as empty.
    auto lineHasText = [](const LineBuild& line) {
        return std::any_of(line.tokens.begin(), line.tokens.end(),
                           [](const Token& t) { return !t.newline; });
    };
    // Spaces at the end of a line may hang past the edge, so they are left out when testing the
    // fit.
    auto trimmedWidth = [&](const Token& token) {
        if (token.text.empty() || token.text.back() != ' ') {
            return token.width;
        }
        return Measure(fonts[token.run], TrimRight(token.text)) +
               static_cast<float>(strokes[token.run]);
    };
    // Splits tokens too wide for a whole line between text elements: the only way to show them.
    auto splitAcross = [&](const Token* begin, const Token* end) {
        for (const Token* token = begin; token != end; ++token) {
            const FontLibrary::Font& font = fonts[token->run];
            const float stroke = static_cast<float>(strokes[token->run]);
            std::string current;
            for (const platform::TextElement& e : platform::TextElements(token->text)) {
                std::string next = current + token->text.substr(e.offset, e.length);
                LineBuild& line = lines.back();
                // An element goes on an empty line even when it is wider than the limit; otherwise
                // lines would be added without placing anything. With a limit of 25 and elements
                // 10 wide, "abcde" becomes "ab", "cd" and "e".
                const bool holdsSomething = !current.empty() || lineHasText(line);
                if (holdsSomething &&
                    line.width + Measure(font, TrimRight(next)) + stroke > params.wrapWidth) {
                    if (!current.empty()) {
                        line.width += Measure(font, current) + stroke;
                        line.tokens.push_back({token->run, current});
                    }
                    // This may move the vector's storage, so the reference `line` must not be used
                    // after it.
                    lines.emplace_back();
                    current = token->text.substr(e.offset, e.length);
                } else {
                    current = std::move(next);
                }
            }
            // The remainder leaves its line open, and later tokens can continue on it.
            if (!current.empty()) {
                lines.back().width += Measure(font, current) + stroke;
                lines.back().tokens.push_back({token->run, current});
            }
        }
    };
    for (size_t i = 0; i < tokens.size();) {
        const Token& token = tokens[i];
        if (token.newline) {
            // The marker goes on the new line, so text ending in '\n' yields a final empty line
            // with a height.
            lines.emplace_back();
            lines.back().tokens.push_back(token);  // keeps the style for an empty line
            ++i;
            continue;
        }
        // A token and those glued to it go on one line together.
        size_t end = i + 1;
        float width = token.width;
        while (end < tokens.size() && tokens[end].glued && !tokens[end].newline) {
            width += tokens[end].width;
            ++end;
        }
        // Only the last token loses its spaces. With a limit of 100, a line at 60 and a group 45
        // wide including 5 of space, the test sees 100 and accepts; the line then stands at 105
        // and the next word wraps.
        const float trimmed = width - tokens[end - 1].width + trimmedWidth(tokens[end - 1]);
        if (wrap && lines.back().width + trimmed > params.wrapWidth + 0.01f) {
            // An empty line is used as it is, which avoids a blank line before an overlong word.
            if (lineHasText(lines.back())) {
                lines.emplace_back();
            }
            if (trimmed > params.wrapWidth + 0.01f) {
                // The end is formed by pointer arithmetic because `end` may equal the token count,
                // where indexing would be invalid.
                splitAcross(&tokens[i], &tokens[0] + end);
                i = end;
                continue;
            }
        }
        for (; i < end; ++i) {
            lines.back().width += tokens[i].width;
            lines.back().tokens.push_back(tokens[i]);
        }
    }

    float y = 0.0f;
    float maxWidth = 0.0f;
    for (size_t li = 0; li < lines.size(); ++li) {
        const LineBuild& line = lines[li];
        // Merge neighbouring tokens of one run into pieces.
        struct Merged {
            size_t run;
            std::string text;
        };
        std::vector<Merged> merged;
        // An empty line takes its style from its newline marker; a line without tokens falls back
        // to run 0.
        size_t styleRun = runs.empty() ? 0
                                       : std::min(line.tokens.empty() ? 0 : line.tokens.front().run,
                                                  runs.size() - 1);
        for (const Token& t : line.tokens) {
            if (t.newline) {
                continue;
            }
            // Joined text is measured again as one string, so a bold stroke counts once per piece
            // and not once per token.
            if (!merged.empty() && merged.back().run == t.run) {
                merged.back().text += t.text;
            } else {
                merged.push_back({t.run, t.text});
            }
        }
        // Trailing spaces would otherwise shift centred and right-aligned lines.
        if (!merged.empty()) {
            merged.back().text = TrimRight(merged.back().text);
        }
        int ascent = 0;
        int lineSkip = 0;
        if (merged.empty()) {
            if (TTF_Font* f = fonts.empty() ? nullptr : FontLibrary::Use(fonts[styleRun])) {
                ascent = TTF_FontAscent(f);
                lineSkip = TTF_FontLineSkip(f);
            }
        }
        for (const Merged& m : merged) {
            if (TTF_Font* f = FontLibrary::Use(fonts[m.run])) {
                ascent = std::max(ascent, TTF_FontAscent(f));
                lineSkip = std::max(lineSkip, TTF_FontLineSkip(f));
            }
        }
        float x = 0.0f;
        for (const Merged& m : merged) {
            const FontLibrary::Font& font = fonts[m.run];
            TextPiece piece;
            piece.text = m.text;
            piece.font = font;
            piece.baseColor = !runs[m.run].tagColor;
            piece.line = static_cast<int>(li);
            piece.color = runs[m.run].color;
            piece.boldStroke = strokes[m.run];
            piece.width = Measure(font, m.text) + static_cast<float>(piece.boldStroke);
            TTF_Font* f = FontLibrary::Use(font);
            piece.height = f ? static_cast<float>(TTF_FontHeight(f)) : 0.0f;
            piece.x = x;
            // Puts pieces of different sizes on a common baseline: with a line ascent of 20, a
            // piece whose ascent is 12 moves down by 8.
            piece.y = y + static_cast<float>(ascent - (f ? TTF_FontAscent(f) : 0));
            x += piece.width;
            if (!piece.text.empty()) {
                result.pieces.push_back(std::move(piece));
            }
        }
        maxWidth = std::max(maxWidth, x);
        float skip = static_cast<float>(lineSkip);
        result.lines.push_back({y, y + skip, x});
        // Line spacing applies between lines but not after the last. Three lines with a skip of 20
        // and spacing 1.5 start at 0, 30 and 60, for a total height of 80.
        y += li + 1 < lines.size() ? skip * params.lineSpacing : skip;
        ++result.lineCount;
    }
    result.width = maxWidth;
    result.height = y;
    return result;
}

void AlignLines(TextLayoutResult& layout, Vec2 rectSize, TextAnchor alignment, bool truncate) {
    if (truncate) {
        size_t keep = 0;
        // Stops at the first line that overflows; half a pixel of tolerance absorbs rounding.
        while (keep < layout.lines.size() && layout.lines[keep].bottom <= rectSize.y + 0.5f) {
            ++keep;
        }
        if (keep < layout.lines.size()) {
            layout.lines.resize(keep);
            // Pieces of dropped lines must go too, because the loop below indexes the lines by
            // piece.
            std::erase_if(layout.pieces, [keep](const TextPiece& p) {
                return static_cast<size_t>(p.line) >= keep;
            });
            layout.height = keep == 0 ? 0.0f : layout.lines.back().bottom;
            layout.lineCount = static_cast<int>(keep);
        }
    }
    // Relies on the anchors being declared row by row: MiddleRight is 5, which gives column 2 and
    // row 1.
    int column = static_cast<int>(alignment) % 3;
    int row = static_cast<int>(alignment) / 3;
    // Negative when text that is not truncated is taller than the rectangle; centred text then
    // sticks out equally at both ends.
    float dy = (rectSize.y - layout.height) * (row == 0 ? 0.0f : row == 1 ? 0.5f : 1.0f);
    // Offsets are added to the current positions, so a layout must be aligned once. The entries in
    // `lines` keep their unshifted top and bottom.
    for (TextPiece& piece : layout.pieces) {
        const TextLine& line = layout.lines[static_cast<size_t>(piece.line)];
        float dx = (rectSize.x - line.width) * (column == 0 ? 0.0f : column == 1 ? 0.5f : 1.0f);
        piece.x += dx;
        piece.y += dy;
    }
}

}  // namespace engine::ui
