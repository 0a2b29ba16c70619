#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine::ui {

// A stretch of text with one style.
struct TextRun {
    std::string text;
    float size = 14.0f;
    bool bold = false;
    bool italic = false;
    Color color = Color::White();
    // Set by a colour tag; otherwise the run shows the text's own colour.
    bool tagColor = false;

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

struct TextStyle {
    float size = 14.0f;
    bool bold = false;
    bool italic = false;
    Color color = Color::White();
};

// Splits text into styled runs. With `rich`, <size=N>…</size>, <color=#RRGGBB[AA]>…</color>
// (or a colour name), <b>…</b> and <i>…</i> nest; a tag that is not understood, or a closing
// tag without its opening, stays as literal text. Without `rich` the text is one run.
std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base, bool rich);

// Parses "#RGB", "#RRGGBB", "#RRGGBBAA" or a basic colour name ("red", "white", ...).
bool ParseColorText(std::string_view text, Color& out);

// The text without any understood tags (what the reader sees).
std::string StripRichText(std::string_view text);

}  // namespace engine::ui
