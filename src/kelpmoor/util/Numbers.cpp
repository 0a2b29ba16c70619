/*
 * Converts floats and wide integers to int32_t without leaving its range, and writes floats as
 * text. The float roundings share SaturateDouble and the integer arithmetic shares SaturateToInt,
 * so clamping is decided in one place for each. The two one-decimal formats are both FormatCustom,
 * which rounds on a string of decimal digits, not on the binary value. No state is kept between
 * calls.
 */
#include "kelpmoor/util/Numbers.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace kelpmoor::util {

namespace {

// A double holds both int32_t limits exactly; a float would round the upper one to 2147483648.
constexpr double kIntMin = static_cast<double>(std::numeric_limits<int32_t>::min());
constexpr double kIntMax = static_cast<double>(std::numeric_limits<int32_t>::max());

int32_t SaturateDouble(double value) {
    // NaN fails both comparisons below and would reach the cast, where the result is undefined.
    if (std::isnan(value)) {
        return 0;
    }
    if (value <= kIntMin) {
        return std::numeric_limits<int32_t>::min();
    }
    if (value >= kIntMax) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

// Formats |value| with exactly `decimals` decimals (0 or 1 here) after taking it to seven
// significant digits; halves of the last kept digit round away from zero.
std::string FormatCustom(float value, int decimals, bool keepTrailingZero) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    // Seven significant digits, correctly rounded from the exact binary value.
    const std::string sci = fmt::format("{:.6e}", static_cast<double>(value));
    const bool negative = sci[0] == '-';
    const size_t start = negative ? 1 : 0;
    std::string digits;
    digits.push_back(sci[start]);
    size_t pos = start + 2;  // skip "d."
    while (pos < sci.size() && sci[pos] != 'e') {
        digits.push_back(sci[pos]);
        ++pos;
    }
    // `pos` stands on the 'e', so the text after it is a signed exponent: "+01" gives 1, "-03"
    // gives -3.
    const int exponent = std::stoi(sci.substr(pos + 1));
    // digits d0 d1 ... d6 represent d0.d1...d6 x 10^exponent.
    // The integer part has (exponent + 1) digits when exponent >= 0.
    const int pointIndex = exponent + 1;     // digits before the decimal point
    // For 12.25 with one decimal, the digits are "1225000" and the exponent is 1, so pointIndex is
    // 2 and keep is 3: "122" is kept, the next digit 5 rounds it up to "123", and the text is
    // "12.3".
    const int keep = pointIndex + decimals;  // digits to keep
    std::string kept;
    bool roundUp = false;
    // The first significant digit lies beyond the first dropped place, as for 0.001 with one
    // decimal (keep is -1), so nothing can round up.
    if (keep < 0) {
        kept = "";
        roundUp = false;
    } else {
        if (keep < static_cast<int>(digits.size())) {
            // With keep at 0 no digit is kept, yet the first one can still round up: 0.05 ends as
            // "0.1".
            roundUp = digits[static_cast<size_t>(keep)] >= '5';
            kept = digits.substr(0, static_cast<size_t>(keep));
        } else {
            kept = digits;
            // Places past the seventh digit are filled with zeros, so 123456789 is written as
            // 123456800.
            kept.append(static_cast<size_t>(keep) - digits.size(), '0');
        }
    }
    // Work with a fixed layout: kept holds integer digits then `decimals` decimals.
    int intDigits = pointIndex;
    if (intDigits < 1) {
        // Prepend zeros so that kept has at least one integer digit.
        const int pad = 1 - intDigits;
        // The zeros stand for the integer digit and for any empty decimal places: 0.05 has pad 2
        // and gives "00", which the rounding below turns into "01".
        kept.insert(0, static_cast<size_t>(pad), '0');
        intDigits = 1;
        // Needed when keep was negative: 0.001 is padded to "000" and cut back to "00".
        if (static_cast<int>(kept.size()) > intDigits + decimals) {
            kept.resize(static_cast<size_t>(intDigits + decimals));
        }
    }
    while (static_cast<int>(kept.size()) < intDigits + decimals) {
        kept.push_back('0');
    }
    if (roundUp) {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0) {
            if (kept[static_cast<size_t>(i)] == '9') {
                kept[static_cast<size_t>(i)] = '0';
                --i;
            } else {
                ++kept[static_cast<size_t>(i)];
                break;
            }
        }
        // The carry ran through every digit: 9.96 keeps "99", becomes "00", then "100" with two
        // integer digits, which is "10.0".
        if (i < 0) {
            kept.insert(kept.begin(), '1');
            ++intDigits;
        }
    }
    std::string intPart = kept.substr(0, static_cast<size_t>(intDigits));
    std::string fracPart = kept.substr(static_cast<size_t>(intDigits));
    size_t firstNonZero = intPart.find_first_not_of('0');
    intPart = firstNonZero == std::string::npos ? "0" : intPart.substr(firstNonZero);
    if (!keepTrailingZero) {
        while (!fracPart.empty() && fracPart.back() == '0') {
            fracPart.pop_back();
        }
    }
    // Tested after rounding, so -0.04 is written without a minus sign.
    const bool isZero = intPart == "0" && fracPart.find_first_not_of('0') == std::string::npos;
    std::string out;
    if (negative && !isZero) {
        out.push_back('-');
    }
    out += intPart;
    if (!fracPart.empty()) {
        out.push_back('.');
        out += fracPart;
    }
    return out;
}

}  // namespace

int32_t RoundToInt(float value) {
    // nearbyint follows the current floating-point rounding mode; halves go to even as long as
    // that mode is the default.
    return SaturateDouble(std::nearbyint(static_cast<double>(value)));
}

int32_t CeilToInt(float value) {
    return SaturateDouble(std::ceil(static_cast<double>(value)));
}

int32_t FloorToInt(float value) {
    return SaturateDouble(std::floor(static_cast<double>(value)));
}

int32_t SaturateToInt(int64_t value) {
    if (value < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    if (value > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

int32_t AddSaturating(int32_t a, int32_t b) {
    // The 64-bit sum cannot overflow, so the clamp sees the true result: 2147483647 + 1 comes back
    // as 2147483647.
    return SaturateToInt(static_cast<int64_t>(a) + static_cast<int64_t>(b));
}

int32_t SubSaturating(int32_t a, int32_t b) {
    return SaturateToInt(static_cast<int64_t>(a) - static_cast<int64_t>(b));
}

int32_t MulSaturating(int32_t a, int32_t b) {
    // The largest product, -2147483648 squared, is 2^62 and still fits in 64 bits.
    return SaturateToInt(static_cast<int64_t>(a) * static_cast<int64_t>(b));
}

std::string FormatOneDecimalOptional(float value) {
    return FormatCustom(value, 1, false);
}

std::string FormatOneDecimal(float value) {
    return FormatCustom(value, 1, true);
}

std::string FormatFloatShortest(float value) {
    // Handled here because fmt would write "nan" and "inf".
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    return fmt::format("{}", value);
}

}  // namespace kelpmoor::util
