#include "kelpmoor/util/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace kelpmoor::testing {
namespace {

TEST(Text, IsBlankCountsUnicodeSpacesAndNeverDamagedBytes) {
    struct Case {
        std::string text;
        bool blank;
    };
    const Case cases[] = {
        {"", true},
        {" \t\n\r\v\f", true},
        {"\u00A0\u1680\u2000\u200A\u2028\u2029\u202F\u205F\u3000", true},
        {"\xC2\x85", true},  // NEXT LINE
        {" a ", false},
        {"\u200B", false},  // zero width space is not white space
        {"\uFEFF", false},
        {"木", false},
        {std::string("\0", 1), false},
        // Damaged UTF-8 is visible, however a loose decoder would read it.
        {std::string("\xE2\x00\x80", 3), false},  // U+2000 with its middle byte lost
        {"\xE2\x80", false},                      // cut short
        {"\xC0\xA0", false},                      // over-long space
        {"\xE0\x80\xA0", false},                  // over-long space
        {"\xED\xA0\x80", false},                  // surrogate half
        {"\x80", false},
        {"\xFF", false},
        {" \xE3\x80", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        EXPECT_EQ(util::IsBlank(c.text), c.blank);
    }
}

}  // namespace
}  // namespace kelpmoor::testing
