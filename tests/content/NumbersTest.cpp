/*
 * Pins the numeric helpers at the values where implementations tend to differ: exact halves,
 * products that are not exact in binary, results beyond 32 bits, and the digits kept when a float
 * becomes text. The helpers are called as free functions without shared state, so the tests are
 * independent. The rounding and formatting tests run tables of cases and print the failing value.
 */
#include "kelpmoor/util/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kelpmoor::util;

namespace kelpmoor::testing {
namespace {

TEST(Numbers, RoundToIntIsHalfToEven) {
    struct Case {
        float value;
        int32_t expected;
    };
    // The floats next to 2.5 on either side show that only an exact half goes to the even
    // neighbour: 2.4999998 gives 2 and 2.5000002 gives 3.
    const Case cases[] = {
        {2.5f, 2}, {3.5f, 4},       {-2.5f, -2},     {-3.5f, -4}, {22.5f, 22}, {0.5f, 0},
        {1.5f, 2}, {2.4999998f, 2}, {2.5000002f, 3}, {-0.4f, 0},  {7.0f, 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundToInt(c.value), c.expected) << c.value;
    }
}

TEST(Numbers, CeilAndFloorWorkOnTheFloatProduct) {
    // 0.3f * 100 is 30.0000019 in 32-bit floats, so it ceils to 31.
    const float product = 0.3f * 100.0f;
    EXPECT_EQ(CeilToInt(product), 31);
    EXPECT_EQ(FloorToInt(product), 30);
    // Negative input separates these from truncation: -0.5 goes up to 0 with ceil and down to -1
    // with floor.
    EXPECT_EQ(CeilToInt(-0.5f), 0);
    EXPECT_EQ(FloorToInt(-0.5f), -1);
}

TEST(Numbers, ConversionsSaturateInsteadOfOverflowing) {
    const float huge = 1e20f;
    EXPECT_EQ(RoundToInt(huge), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(CeilToInt(-huge), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(FloorToInt(std::numeric_limits<float>::infinity()),
              std::numeric_limits<int32_t>::max());
    // NaN lies on neither side of the range, so there is no limit to saturate to and the result is
    // 0.
    EXPECT_EQ(RoundToInt(std::nanf("")), 0);
    EXPECT_EQ(AddSaturating(std::numeric_limits<int32_t>::max(), 1),
              std::numeric_limits<int32_t>::max());
    EXPECT_EQ(SubSaturating(std::numeric_limits<int32_t>::min(), 1),
              std::numeric_limits<int32_t>::min());
    // Negating the minimum gives 2147483648, one more than the maximum, so the subtraction cannot
    // be done in 32 bits.
    EXPECT_EQ(SubSaturating(0, std::numeric_limits<int32_t>::min()),
              std::numeric_limits<int32_t>::max());
    EXPECT_EQ(SubSaturating(5, 7), -2);
    // The product is -4900000000, well below the 32-bit minimum of -2147483648.
    EXPECT_EQ(MulSaturating(-70000, 70000), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(SaturateToInt(int64_t{1} << 40), std::numeric_limits<int32_t>::max());
}

TEST(Numbers, OneDecimalFormatsMatchTheGameTexts) {
    struct Case {
        float value;
        const char* optional;  // "{0:0.#}"
        const char* fixed;     // "{0:0.0}"
    };
    // A value is cut to seven significant digits before it is rounded to one decimal, so 123456789
    // prints as 123456800. A carry may lengthen the text, as 99.95 does. The two formats differ
    // only when the decimal is zero: 0.04 gives "0" and "0.0".
    const Case cases[] = {
        {1.0f, "1", "1.0"},       {12.0f, "12", "12.0"},
        {0.0f, "0", "0.0"},       {1.25f, "1.3", "1.3"},  // exact half: away from zero
        {0.15f, "0.2", "0.2"},                            // 0.150000006
        {2.05f, "2.1", "2.1"},                            // 2.04999995 is 2.050000 at seven digits
        {0.04f, "0", "0.0"},      {0.05f, "0.1", "0.1"},
        {99.95f, "100", "100.0"}, {1234.56f, "1234.6", "1234.6"},
        {-1.25f, "-1.3", "-1.3"}, {1.5f, "1.5", "1.5"},
        {0.001f, "0", "0.0"},     {123456789.0f, "123456800", "123456800.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatOneDecimalOptional(c.value), c.optional) << c.value;
        EXPECT_EQ(FormatOneDecimal(c.value), c.fixed) << c.value;
    }
}

TEST(Numbers, ShortestFloatTextRoundTrips) {
    EXPECT_EQ(FormatFloatShortest(0.1f), "0.1");
    EXPECT_EQ(FormatFloatShortest(2.1f), "2.1");
    EXPECT_EQ(FormatFloatShortest(3.0f), "3");
    // A third needs eight digits to read back as the same float, whereas 0.1 above needs just one.
    EXPECT_EQ(FormatFloatShortest(1.0f / 3.0f), "0.33333334");
}

}  // namespace
}  // namespace kelpmoor::testing
