/*
 * Pins down how ParseFloating reads doubles and floats from a character range: how far it reads,
 * which error it returns and the exact bits it stores. Where a number is out of range or nothing
 * is read, the caller's value must stay as it was, so those checks start from a known value and
 * compare it afterwards.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/NumberText.h"

namespace platform {
namespace {

struct Case {
    std::string text;
    // Characters read; 0 with invalid_argument when nothing is a number.
    size_t read;
    std::errc error;
    double value;  // the double read (unchanged from -1 when out of range or invalid)
};

TEST(NumberText, ReadsWhatFromCharsReadsAndStopsWhereItStops) {
    // An exponent counts only with digits after it, so 1e and 1e+ stop after the 1. An
    // out-of-range number is still read to its end: 1e400 gives 5 characters, though no value is
    // stored.
    const std::vector<Case> cases = {
        {"0.1", 3, std::errc(), 0.1},
        {"-2.5e3", 6, std::errc(), -2500.0},
        {".5", 2, std::errc(), 0.5},
        {"5.", 2, std::errc(), 5.0},
        {"1e", 1, std::errc(), 1.0},
        {"1e+", 1, std::errc(), 1.0},
        {"1E-2x", 4, std::errc(), 0.01},
        {"0x10", 1, std::errc(), 0.0},
        {"12,5", 2, std::errc(), 12.0},
        {"4.9406564584124654e-324", 23, std::errc(), 4.9406564584124654e-324},
        {"+1", 0, std::errc::invalid_argument, -1.0},
        {" 1", 0, std::errc::invalid_argument, -1.0},
        {"", 0, std::errc::invalid_argument, -1.0},
        {"-", 0, std::errc::invalid_argument, -1.0},
        {".", 0, std::errc::invalid_argument, -1.0},
        {"e5", 0, std::errc::invalid_argument, -1.0},
        {"1e400", 5, std::errc::result_out_of_range, -1.0},
        {"-1e400", 6, std::errc::result_out_of_range, -1.0},
        {"1e-400", 6, std::errc::result_out_of_range, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double value = -1.0;
        const auto [ptr, ec] = ParseFloating(c.text.data(), c.text.data() + c.text.size(), value);
        EXPECT_EQ(ec, c.error);
        EXPECT_EQ(static_cast<size_t>(ptr - c.text.data()), c.read);
        // Comparing bits tells 0.0 from -0.0 and shows an error in the last place, which a
        // tolerance would hide.
        EXPECT_EQ(std::bit_cast<uint64_t>(value), std::bit_cast<uint64_t>(c.value));
    }
}

TEST(NumberText, InfinityAndNanAreReadInAnyCase) {
    for (const std::string text : {"inf", "INF", "-Infinity", "nan", "NaN(1_a)"}) {
        SCOPED_TRACE(text);
        double value = 0.0;
        const auto [ptr, ec] = ParseFloating(text.data(), text.data() + text.size(), value);
        EXPECT_EQ(ec, std::errc());
        EXPECT_EQ(ptr, text.data() + text.size());
        EXPECT_TRUE(std::isinf(value) || std::isnan(value));
    }
    // Without a closing parenthesis only the three letters are read, so the pointer stops at the
    // opening one.
    const std::string open = "nan(x";
    double value = 0.0;
    EXPECT_EQ(ParseFloating(open.data(), open.data() + open.size(), value).ptr, open.data() + 3);
}

// A float is rounded once, from the decimal: read through a double, these would round twice.
TEST(NumberText, FloatsAreRoundedOnceFromTheDecimal) {
    struct FloatCase {
        std::string text;
        float value;
    };
    // 1 + 2^-24 is exactly halfway to the next float, 1 + 2^-23. The first text lies 1e-33 above
    // that, too little for a double to keep, so a double would land on the tie and then round to
    // the even neighbour, 1. 16777217 is a true tie and does go to the even 16777216.
    const std::vector<FloatCase> cases = {
        // Just above the halfway point between 1 and the next float: that float, not 1.
        {"1.000000059604644775390625000000001", std::bit_cast<float>(0x3f800001u)},
        {"16777217", 16777216.0f},
        {"0.1", 0.1f},
        {"3.4028235e38", 3.4028235e38f},
    };
    for (const FloatCase& c : cases) {
        SCOPED_TRACE(c.text);
        float value = 0.0f;
        const auto [ptr, ec] = ParseFloating(c.text.data(), c.text.data() + c.text.size(), value);
        EXPECT_EQ(ec, std::errc());
        EXPECT_EQ(ptr, c.text.data() + c.text.size());
        EXPECT_EQ(std::bit_cast<uint32_t>(value), std::bit_cast<uint32_t>(c.value));
    }
    // This fits a double but exceeds the largest float, about 3.4028235e38, so the float's own
    // range decides.
    const std::string huge = "3.5e38";
    float value = 2.0f;
    EXPECT_EQ(ParseFloating(huge.data(), huge.data() + huge.size(), value).ec,
              std::errc::result_out_of_range);
    EXPECT_EQ(value, 2.0f);
}

}  // namespace
}  // namespace platform
