#include "platform/NumberText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether [p, last) starts with `word`, ignoring case.
bool StartsWithWord(const char* p, const char* last, const char* word) {
    for (; *word; ++word, ++p) {
        if (p == last || Lower(*p) != *word) {
            return false;
        }
    }
    return true;
}

// The end of the longest number from_chars would read at `first`, or `first` when there is none.
const char* NumberEnd(const char* first, const char* last) {
    const char* p = first;
    if (p != last && *p == '-') {
        ++p;
    }
    if (StartsWithWord(p, last, "infinity")) {
        return p + 8;
    }
    if (StartsWithWord(p, last, "inf")) {
        return p + 3;
    }
    if (StartsWithWord(p, last, "nan")) {
        p += 3;
        // nan(chars): only when the parenthesis closes over letters, digits and '_'.
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last &&
                   (IsDigit(*q) || (Lower(*q) >= 'a' && Lower(*q) <= 'z') || *q == '_')) {
                ++q;
            }
            if (q != last && *q == ')') {
                return q + 1;
            }
        }
        return p;
    }
    const char* digits = p;
    while (p != last && IsDigit(*p)) {
        ++p;
    }
    bool any = p != digits;
    if (p != last && *p == '.') {
        const char* fraction = ++p;
        while (p != last && IsDigit(*p)) {
            ++p;
        }
        any = any || p != fraction;
    }
    if (!any) {
        return first;
    }
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) {
            ++q;
        }
        const char* exponent = q;
        while (q != last && IsDigit(*q)) {
            ++q;
        }
        if (q != exponent) {
            p = q;
        }
    }
    return p;
}

template <typename Number, typename Read>
std::from_chars_result Parse(const char* first, const char* last, Number& value, Read read) {
    const char* end = NumberEnd(first, last);
    if (end == first) {
        return {first, std::errc::invalid_argument};
    }
    // The C library reads only text it would read the same in every locale: the number checked
    // above, which has no decimal mark other than '.', and the program never sets a locale.
    const std::string text(first, end);
    errno = 0;
    char* stop = nullptr;
    const Number parsed = read(text.c_str(), &stop);
    if (errno == ERANGE && (std::isinf(parsed) || parsed == Number(0))) {
        return {end, std::errc::result_out_of_range};
    }
    value = parsed;
    return {end, std::errc()};
}

}  // namespace

std::from_chars_result ParseFloating(const char* first, const char* last, double& value) {
    return Parse(first, last, value, [](const char* s, char** e) { return std::strtod(s, e); });
}

std::from_chars_result ParseFloating(const char* first, const char* last, float& value) {
    return Parse(first, last, value, [](const char* s, char** e) { return std::strtof(s, e); });
}

}  // namespace platform
