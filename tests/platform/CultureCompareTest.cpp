#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/CultureCompare.h"

namespace platform {
namespace {

// Restores the culture a test switched.
struct CultureScope {
    std::string previous = Culture();
    ~CultureScope() { SetCulture(previous); }
};

TEST(CultureCompare, ChineseNamesSortInPinyinOrder) {
    ASSERT_EQ(Culture(), "zh");
    // By code point these would run 张 李 王 赵 阿 陈.
    std::vector<std::string> names = {"张伟", "李娜", "王芳", "赵敏", "阿强", "陈杰"};
    std::stable_sort(names.begin(), names.end(), CultureLess{});
    EXPECT_EQ(names, (std::vector<std::string>{"阿强", "陈杰", "李娜", "王芳", "张伟", "赵敏"}));

    // The game's own names: 捕鱼 (bǔ) 淡水 (dàn) 木筏 (mù) 塑料 (sù) 制绳 (zhì).
    std::vector<std::string> jobs = {"制绳", "塑料", "木筏", "淡水", "捕鱼"};
    std::stable_sort(jobs.begin(), jobs.end(), CultureLess{});
    EXPECT_EQ(jobs, (std::vector<std::string>{"捕鱼", "淡水", "木筏", "塑料", "制绳"}));
}

TEST(CultureCompare, OrderCases) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    for (const Case& c : {
             Case{"", "", 0}, Case{"", "阿", -1}, Case{"木筏", "木筏", 0}, Case{"木", "木筏", -1},
             Case{"阿", "Lv", -1},                    // Han before Latin in Chinese order
             Case{"a", "B", -1},                      // letters first, case second
             Case{"a", "A", -1}, Case{"2", "a", -1},  // digits before letters
             Case{"岛", "船", 1},                     // dǎo after chuán
         }) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const int got = CompareCulture(c.a, c.b);
        EXPECT_EQ((got > 0) - (got < 0), c.sign);
        const int back = CompareCulture(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign);
    }
}

TEST(CultureCompare, DamagedTextStillCompares) {
    EXPECT_EQ(CompareCulture("a\x80", "a\x80"), 0);
    EXPECT_NE(CompareCulture("a\x80", "a"), 0);
}

TEST(CultureCompare, ASwitchReachesEveryThread) {
    CultureScope scope;
    // Stroke order puts 王 (4 strokes) before 阿 (7).
    EXPECT_GT(CompareCulture("王", "阿"), 0);
    SetCulture("zh@collation=stroke");
    EXPECT_LT(CompareCulture("王", "阿"), 0);
    int fromThread = 0;
    std::thread([&] { fromThread = CompareCulture("王", "阿"); }).join();
    EXPECT_LT(fromThread, 0);
    SetCulture("zh");
    EXPECT_GT(CompareCulture("王", "阿"), 0);
}

}  // namespace
}  // namespace platform
