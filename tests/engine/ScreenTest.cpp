/*
 * Checks, with tables of inputs and expected rectangles, how a safe area is obtained and limited.
 * It can come from a preset, from page insets scaled to the screen, or from text, and
 * Screen::SetSafeArea then clips it. Rectangles are x, y, width and height with y counted up from
 * the bottom, so a top inset shortens the height while a bottom inset also raises y.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "engine/core/Screen.h"

namespace kelpmoor::testing {
namespace {

using namespace engine;

TEST(Screen, SafeAreaIsClippedToTheScreenAndNeverEmpty) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Rect given;
        Rect expected;
    };
    // Clipping moves the edges, not the size: (-50, -20) with 500 × 500 ends at 450 and 480, and
    // those become its width and height once the origin is at 0. Where nothing usable is left, the
    // whole screen is expected.
    for (const Case& c : {
             Case{"inside", {0, 48, 1080, 2160}, {0, 48, 1080, 2160}},
             Case{"past the top and the right", {100, 48, 2000, 4000}, {100, 48, 980, 2292}},
             Case{"below and left of the origin", {-50, -20, 500, 500}, {0, 0, 450, 480}},
             Case{"outside", {2000, 0, 100, 100}, {0, 0, 1080, 2340}},
             Case{"no width", {0, 0, 0, 2340}, {0, 0, 1080, 2340}},
             Case{"negative size", {0, 0, -10, 2340}, {0, 0, 1080, 2340}},
             Case{"infinite", {0, 0, inf, 2340}, {0, 0, 1080, 2340}},
             Case{"not a number", {nan, 0, 100, 100}, {0, 0, 1080, 2340}},
         }) {
        SCOPED_TRACE(c.name);
        Screen screen;
        screen.SetSize(1080, 2340);
        screen.SetSafeArea(c.given);
        EXPECT_EQ(screen.safeArea, c.expected);
    }
}

TEST(Screen, PresetsLeaveTheNotchAndTheGestureBarOut) {
    // Portrait: 132 px off the top and 48 off the bottom of a 1080 × 2340 phone, in proportion
    // elsewhere.
    EXPECT_EQ(SafeAreaFor(SafeAreaPreset::Notch, 1080, 2340), Rect(0, 48, 1080, 2160));
    // The edges are rounded, not the height: the bottom is 48 × 2400 / 2340 = 49.2 and the top
    // 2400 - 135.4 = 2264.6, so 2265 - 49 = 2216. Rounding the height of 2215.4 itself would give
    // 2215.
    EXPECT_EQ(SafeAreaFor(SafeAreaPreset::Notch, 1080, 2400), Rect(0, 49, 1080, 2216));
    EXPECT_EQ(SafeAreaFor(SafeAreaPreset::Notch, 540, 1170), Rect(0, 24, 540, 1080));
    // Landscape: both sides (the notch and the rounded corners) and the bar at the bottom.
    EXPECT_EQ(SafeAreaFor(SafeAreaPreset::LandscapeNotch, 2340, 1080), Rect(132, 48, 2076, 1032));
}

TEST(Screen, PageInsetsBecomeASafeAreaInScreenPixels) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        PageInsets insets;
        int width;
        int height;
        Rect expected;
    };
    // At 3x the insets 34 and 47 become 102 and 141, leaving 2535 - 243 = 2292. Rounding outwards
    // has a small tolerance: 10.0001 × 3 = 30.0003 counts as 30, or the height would be 269
    // instead of 270.
    for (const Case& c : {
             Case{"none", {390, 845, 0, 0, 0, 0}, 390, 845, {0, 0, 390, 845}},
             // A notched phone at three device pixels per CSS pixel.
             Case{
                 "notch and bar at 3x", {390, 845, 47, 0, 34, 0}, 1170, 2535, {0, 102, 1170, 2292}},
             // 44 CSS px at 2.625 is 115.5: rounded outwards.
             Case{"rounded outwards", {412, 915, 44, 0, 0, 0}, 1082, 2402, {0, 0, 1082, 2286}},
             Case{"a hair over a whole pixel is that pixel",
                  {100, 100, 10.0001f, 0, 0, 0},
                  300,
                  300,
                  {0, 0, 300, 270}},
             Case{"landscape sides", {844, 390, 0, 47, 21, 47}, 844, 390, {47, 21, 750, 369}},
             Case{"negative and not-a-number edges count as none",
                  {390, 845, -5, nan, inf, 0},
                  390,
                  845,
                  {0, 0, 390, 845}},
             Case{"no canvas size", {0, 845, 47, 0, 34, 0}, 390, 845, {0, 0, 390, 845}},
             Case{"an infinite canvas", {inf, 845, 47, 0, 34, 0}, 390, 845, {0, 0, 390, 845}},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SafeAreaFromInsets(c.insets, c.width, c.height), c.expected);
    }
    // Insets as large as the canvas leave nothing: the screen keeps its whole area then.
    Screen screen;
    screen.SetSize(390, 845);
    // Only the screen's final area is checked, so what SafeAreaFromInsets itself returns for
    // overlapping insets is left open.
    screen.SetSafeArea(SafeAreaFromInsets({390, 845, 500, 0, 400, 0}, 390, 845));
    EXPECT_EQ(screen.safeArea, Rect(0, 0, 390, 845));
}

TEST(Screen, SafeAreaTextIsFourNumbersOrAPresetName) {
    struct Case {
        const char* text;
        std::optional<Rect> expected;
    };
    // A preset name is worked out for the size passed in, even in the other orientation: 132 ×
    // 1080 / 2340 rounds to 61 at each side, and 48 × 2340 / 1080 = 104 at the bottom. Names are
    // case-sensitive, and a trailing comma spoils the numbers.
    for (const Case& c : {
             Case{"0,60,1080,2200", Rect(0, 60, 1080, 2200)},
             Case{"10.5,0,100,200", Rect(10.5f, 0, 100, 200)},
             Case{"notch", Rect(0, 48, 1080, 2160)},
             Case{"landscape-notch", Rect(61, 104, 958, 2236)},
             Case{"0,0,100", std::nullopt},
             Case{"0,0,100,100,", std::nullopt},
             Case{"0,0,-1,100", std::nullopt},
             Case{"0,0,inf,100", std::nullopt},
             Case{"Notch", std::nullopt},
             Case{"", std::nullopt},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseSafeArea(c.text, 1080, 2340), c.expected);
    }
}

}  // namespace
}  // namespace kelpmoor::testing
