/*
 * Finds the byte offsets at which UTF-8 text may wrap. LineBreakOpportunities walks the text with
 * a line iterator kept per thread; when that iterator is missing or cannot take the text, it hands
 * over to SimpleLineBreakOpportunities, which decodes the text one code point at a time and judges
 * each neighbouring pair. Both clear the output first, so a caller can reuse one vector. The
 * iterator outlives the call, so it is detached from the caller's bytes before returning.
 */
#include "platform/LineBreaks.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>
#include <utf8proc.h>

#include <memory>

namespace platform {

namespace {

// An iterator is not safe to share between threads; one per thread is made once and reused,
// so a text costs only its own walk.
icu::BreakIterator* IteratorForThisThread() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createLineInstance(icu::Locale("zh"), status));
        if (U_FAILURE(status)) {
            // The null result is stored like a good one: the initializer runs once per thread, so
            // a thread whose iterator failed stays on the simple rules.
            made.reset();
        }
        return made;
    }();
    return iterator.get();
}

// The ranges include punctuation, such as U+FF0C in the full-width block, so the caller still has
// to veto breaks beside it.
bool BreaksAnywhere(utf8proc_int32_t cp) {
    // CJK scripts, full-width forms and pictographs break between any two characters.
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x1F000 && cp <= 0x1FAFF) ||
           (cp >= 0x2600 && cp <= 0x27BF) || cp >= 0x20000;
}

// A no-break space (U+00A0) is not in this list, so it opens no break. The newline is absent too,
// because the caller tests for it separately.
bool IsSpace(utf8proc_int32_t cp) {
    return cp == ' ' || cp == '\t' || cp == 0x3000;
}

}  // namespace

void SimpleLineBreakOpportunities(std::string_view text, std::vector<size_t>& out) {
    out.clear();
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    const auto size = static_cast<utf8proc_ssize_t>(text.size());
    utf8proc_int32_t previous = -1;
    utf8proc_ssize_t at = 0;
    while (at < size) {
        utf8proc_int32_t cp = 0;
        utf8proc_ssize_t n = utf8proc_iterate(bytes + at, size - at, &cp);
        // A damaged sequence advances by one byte, so the loop makes progress and decoding resumes
        // at the next byte.
        if (n <= 0) {
            n = 1;
            cp = 0xFFFD;
        }
        // Only the first code point has no predecessor, which keeps offset 0 out of the result.
        if (previous >= 0) {
            const utf8proc_category_t before = utf8proc_category(previous);
            const utf8proc_category_t after = utf8proc_category(cp);
            // In a run of spaces only the code point after the last one qualifies, so the spaces
            // stay on the earlier line: "a  b" gives 3.
            const bool allowed = (IsSpace(previous) && !IsSpace(cp)) ||
                                 (!IsSpace(cp) && (BreaksAnywhere(previous) || BreaksAnywhere(cp)));
            const bool closes = after == UTF8PROC_CATEGORY_PE || after == UTF8PROC_CATEGORY_PF ||
                                after == UTF8PROC_CATEGORY_PO;
            const bool opens = before == UTF8PROC_CATEGORY_PS || before == UTF8PROC_CATEGORY_PI;
            // A newline overrides the punctuation veto. In "ab 中。" offset 3 is kept, because a
            // space precedes it, while offset 6 is dropped, because "。" may not begin a line.
            if (previous == '\n' || (allowed && !closes && !opens)) {
                out.push_back(static_cast<size_t>(at));
            }
        }
        previous = cp;
        at += n;
    }
}

bool HasLineBreakRules() {
    return IteratorForThisThread() != nullptr;
}

void LineBreakOpportunities(std::string_view text, std::vector<size_t>& out) {
    out.clear();
    if (text.empty()) {
        return;
    }
    icu::BreakIterator* iterator = IteratorForThisThread();
    UErrorCode status = U_ZERO_ERROR;
    UText source = UTEXT_INITIALIZER;
    if (iterator) {
        // Read in place: the iterator's positions are then byte offsets of the UTF-8.
        utext_openUTF8(&source, text.data(), static_cast<int64_t>(text.size()), &status);
        // ICU calls do nothing when the status already holds a failure, so one check below covers
        // both opening and setting the text.
        iterator->setText(&source, status);
    }
    if (!iterator || U_FAILURE(status)) {
        utext_close(&source);
        SimpleLineBreakOpportunities(text, out);
        return;
    }
    // Starting after 0 skips the boundary at the start of the text. The end is a boundary as well
    // and is filtered out below: "ab cd" yields 3 and 5, and only 3 is kept.
    for (int32_t at = iterator->following(0); at != icu::BreakIterator::DONE;
         at = iterator->next()) {
        if (static_cast<size_t>(at) < text.size()) {
            out.push_back(static_cast<size_t>(at));
        }
    }
    // The iterator keeps only a shallow reference; forget the text before it goes.
    UText empty = UTEXT_INITIALIZER;
    // The literal has static storage, so the idle iterator refers to bytes that stay valid until
    // the next call sets a new text.
    utext_openUTF8(&empty, "", 0, &status);
    iterator->setText(&empty, status);
    utext_close(&empty);
    utext_close(&source);
}

}  // namespace platform
