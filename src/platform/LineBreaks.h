#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace platform {

// Where UTF-8 text may wrap, by Unicode's line breaking rules (ICU's line break iterator):
// after spaces, between Chinese characters, after a hyphen, never inside a word or a grapheme
// cluster. The East-Asian rules come with them: closing punctuation ("。", "，", "！", "」", "）",
// "：" ...) never begins a line and opening punctuation ("「", "（" ...) never ends one.
// Without ICU's break data the text wraps after spaces and around CJK characters, keeping those
// two punctuation rules by general category.
//
// Fills `out` with the byte offsets, in order, at which a new line may begin: each lies inside
// the text (neither 0 nor its size) on a code point boundary. The text should be well-formed
// UTF-8 (a damaged byte counts as U+FFFD). Safe on any thread.
void LineBreakOpportunities(std::string_view text, std::vector<size_t>& out);

// The rules used without ICU's break data, as described above.
void SimpleLineBreakOpportunities(std::string_view text, std::vector<size_t>& out);

// True when the iterator of this thread could be made (ICU's break data is there). For tests
// and the start-up log.
bool HasLineBreakRules();

}  // namespace platform
