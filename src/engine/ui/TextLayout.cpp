#include "engine/ui/TextLayout.h"

#include <SDL_ttf.h>
#include <utf8proc.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/FontLibrary.h"

namespace engine::ui {

namespace {

bool BreaksAnywhere(int32_t cp) {
    // CJK scripts, full-width forms and pictographs break between any two characters.
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x1F000 && cp <= 0x1FAFF) ||
           (cp >= 0x2600 && cp <= 0x27BF) || cp >= 0x20000;
}

struct Token {
    size_t run;
    std::string text;
    bool newline = false;
    float width = 0.0f;
};

struct LineBuild {
    std::vector<Token> tokens;
    float width = 0.0f;
};

float Measure(TTF_Font* font, const std::string& text) {
    if (!font || text.empty()) {
        return 0.0f;
    }
    int w = 0;
    int h = 0;
    TTF_SizeUTF8(font, text.c_str(), &w, &h);
    return static_cast<float>(w);
}

std::vector<Token> Tokenise(const std::vector<TextRun>& runs) {
    std::vector<Token> tokens;
    for (size_t r = 0; r < runs.size(); ++r) {
        const std::string& s = runs[r].text;
        std::string word;
        auto flushWord = [&] {
            if (!word.empty()) {
                tokens.push_back({r, std::move(word)});
                word.clear();
            }
        };
        size_t i = 0;
        while (i < s.size()) {
            utf8proc_int32_t cp = 0;
            auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i),
                                      static_cast<utf8proc_ssize_t>(s.size() - i), &cp);
            size_t len = n > 0 ? static_cast<size_t>(n) : 1;
            std::string ch = s.substr(i, len);
            i += len;
            if (n <= 0) {
                continue;  // invalid UTF-8 byte: dropped rather than drawn as garbage
            }
            if (cp == '\n') {
                flushWord();
                tokens.push_back({r, "", true});
            } else if (cp == '\r') {
                continue;
            } else if (cp == ' ' || cp == '\t') {
                word += ' ';
                flushWord();
            } else if (BreaksAnywhere(cp)) {
                flushWord();
                tokens.push_back({r, ch});
            } else {
                if (!word.empty() && word.back() == ' ') {
                    flushWord();
                }
                word += ch;
            }
        }
        flushWord();
    }
    return tokens;
}

// Splits a token wider than a whole line between characters.
std::vector<Token> SplitToken(const Token& token, TTF_Font* font, float maxWidth) {
    std::vector<Token> parts;
    std::string current;
    size_t i = 0;
    const std::string& s = token.text;
    while (i < s.size()) {
        utf8proc_int32_t cp = 0;
        auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i),
                                  static_cast<utf8proc_ssize_t>(s.size() - i), &cp);
        size_t len = n > 0 ? static_cast<size_t>(n) : 1;
        std::string next = current + s.substr(i, len);
        if (!current.empty() && Measure(font, next) > maxWidth) {
            parts.push_back({token.run, current, false, Measure(font, current)});
            current = s.substr(i, len);
        } else {
            current = std::move(next);
        }
        i += len;
    }
    if (!current.empty()) {
        parts.push_back({token.run, current, false, Measure(font, current)});
    }
    return parts;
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
    std::vector<TTF_Font*> fonts;
    std::vector<int> strokes;
    for (const TextRun& run : runs) {
        int px = std::max(1, static_cast<int>(std::lround(run.size * params.pixelsPerUnit)));
        fonts.push_back(FontLibrary::Get(params.fontPath, px, false, run.italic));
        strokes.push_back(run.bold ? FontLibrary::BoldStroke(px) : 0);
    }
    std::vector<Token> tokens = Tokenise(runs);
    for (Token& t : tokens) {
        t.width = Measure(fonts[t.run], t.text) + static_cast<float>(strokes[t.run]);
    }

    std::vector<LineBuild> lines(1);
    bool wrap = params.wrapWidth > 0.0f;
    for (const Token& token : tokens) {
        if (token.newline) {
            lines.emplace_back();
            lines.back().tokens.push_back(token);  // keeps the style for an empty line
            lines.back().tokens.back().newline = true;
            continue;
        }
        LineBuild* line = &lines.back();
        float trimmed = token.width;
        if (!token.text.empty() && token.text.back() == ' ') {
            trimmed = Measure(fonts[token.run], TrimRight(token.text)) +
                      static_cast<float>(strokes[token.run]);
        }
        if (wrap && line->width + trimmed > params.wrapWidth + 0.01f) {
            bool lineHasText = std::any_of(line->tokens.begin(), line->tokens.end(),
                                           [](const Token& t) { return !t.newline; });
            if (lineHasText) {
                lines.emplace_back();
                line = &lines.back();
            }
            if (trimmed > params.wrapWidth) {
                auto parts = SplitToken(token, fonts[token.run], params.wrapWidth);
                for (size_t p = 0; p < parts.size(); ++p) {
                    if (p > 0) {
                        lines.emplace_back();
                        line = &lines.back();
                    }
                    line->width += parts[p].width;
                    line->tokens.push_back(parts[p]);
                }
                continue;
            }
        }
        line->width += token.width;
        line->tokens.push_back(token);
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
        size_t styleRun = runs.empty() ? 0
                                       : std::min(line.tokens.empty() ? 0 : line.tokens.front().run,
                                                  runs.size() - 1);
        for (const Token& t : line.tokens) {
            if (t.newline) {
                continue;
            }
            if (!merged.empty() && merged.back().run == t.run) {
                merged.back().text += t.text;
            } else {
                merged.push_back({t.run, t.text});
            }
        }
        if (!merged.empty()) {
            merged.back().text = TrimRight(merged.back().text);
        }
        int ascent = 0;
        int lineSkip = 0;
        if (merged.empty()) {
            TTF_Font* f = fonts.empty() ? nullptr : fonts[styleRun];
            if (f) {
                ascent = TTF_FontAscent(f);
                lineSkip = TTF_FontLineSkip(f);
            }
        }
        for (const Merged& m : merged) {
            if (TTF_Font* f = fonts[m.run]) {
                ascent = std::max(ascent, TTF_FontAscent(f));
                lineSkip = std::max(lineSkip, TTF_FontLineSkip(f));
            }
        }
        float x = 0.0f;
        for (const Merged& m : merged) {
            TTF_Font* f = fonts[m.run];
            TextPiece piece;
            piece.text = m.text;
            piece.font = f;
            piece.baseColor = !runs[m.run].tagColor;
            piece.line = static_cast<int>(li);
            piece.color = runs[m.run].color;
            piece.boldStroke = strokes[m.run];
            piece.width = Measure(f, m.text) + static_cast<float>(piece.boldStroke);
            piece.height = f ? static_cast<float>(TTF_FontHeight(f)) : 0.0f;
            piece.x = x;
            piece.y = y + static_cast<float>(ascent - (f ? TTF_FontAscent(f) : 0));
            x += piece.width;
            if (!piece.text.empty()) {
                result.pieces.push_back(std::move(piece));
            }
        }
        maxWidth = std::max(maxWidth, x);
        float skip = static_cast<float>(lineSkip);
        result.lines.push_back({y, y + skip, x});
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
        while (keep < layout.lines.size() && layout.lines[keep].bottom <= rectSize.y + 0.5f) {
            ++keep;
        }
        if (keep < layout.lines.size()) {
            layout.lines.resize(keep);
            std::erase_if(layout.pieces, [keep](const TextPiece& p) {
                return static_cast<size_t>(p.line) >= keep;
            });
            layout.height = keep == 0 ? 0.0f : layout.lines.back().bottom;
            layout.lineCount = static_cast<int>(keep);
        }
    }
    int column = static_cast<int>(alignment) % 3;
    int row = static_cast<int>(alignment) / 3;
    float dy = (rectSize.y - layout.height) * (row == 0 ? 0.0f : row == 1 ? 0.5f : 1.0f);
    for (TextPiece& piece : layout.pieces) {
        const TextLine& line = layout.lines[static_cast<size_t>(piece.line)];
        float dx = (rectSize.x - line.width) * (column == 0 ? 0.0f : column == 1 ? 0.5f : 1.0f);
        piece.x += dx;
        piece.y += dy;
    }
}

}  // namespace engine::ui
