// Achievements unlocked by metric, privileges unlocked by level and activated, summaries.
#include "RuntimeFixture.h"

#include <gtest/gtest.h>

namespace kelpmoor::testing {
namespace {

PrivilegeDefinition Privilege(std::string id, std::string name, int32_t unlockLevel,
                              int32_t hpBonus = 0) {
    PrivilegeDefinition p;
    p.id = std::move(id);
    p.name = std::move(name);
    // Built from p.id because id has been moved from by now.
    p.description = "说明 " + p.id;
    p.unlockLevel = unlockLevel;
    p.hpBonus = hpBonus;
    return p;
}

// Meeting the target is not enough: at 5 days the achievement stays locked until CheckAchievements
// runs. That call sets the flag, raises the event, writes the feedback and applies the HP bonus.
TEST(FeaturesAchievements, AMetAchievementUnlocksOnceAtTheNextCheck) {
    FeatureShelter s;
    AchievementDefinition days = Achievement("days5", "五日生还", "survival_days", "", 5);
    days.rewardDescription = "HP上限+10";
    days.hpBonus = 10;
    AchievementDefinition wood = Achievement("wood", "木材大亨", "resource_amount", "wood", 500);
    s.data.achievements = {days, wood};
    s.ResetState();
    s.state.survivalDays = 5;
    s.state.hp = 60;
    auto& rt = s.Build();
    EXPECT_FALSE(rt.IsAchievementUnlocked("days5"));
    // The progress value can be read while the achievement is still locked, and a null definition
    // yields 0.
    EXPECT_EQ(rt.GetAchievementCurrentValue(&rt.AchievementDefinitions()[0]), 5);
    EXPECT_EQ(rt.GetAchievementCurrentValue(nullptr), 0);

    rt.CheckAchievements();
    EXPECT_TRUE(rt.IsAchievementUnlocked("days5"));
    EXPECT_FALSE(rt.IsAchievementUnlocked("wood"));
    EXPECT_EQ(s.unlocked, std::vector<std::string>{"days5"});
    EXPECT_EQ(s.TakeFeedback(), std::vector<std::string>{"成就解锁: 五日生还 - HP上限+10"});
    // The HP bonus counts at once and raises the current HP with the maximum.
    EXPECT_EQ(s.state.maxHp, 110);
    // Current HP rises by the same 10 as the maximum, from 60 to 70, so the bonus does not leave
    // the survivor further from full health.
    EXPECT_EQ(s.state.hp, 70);

    // The condition still holds, so only the stored flag prevents a second event and message.
    rt.CheckAchievements();
    EXPECT_EQ(s.unlocked.size(), 1u);
    EXPECT_TRUE(s.feedback.empty());

    s.state.resources["wood"] = 500;
    rt.CheckAchievements();
    EXPECT_EQ(s.unlocked, (std::vector<std::string>{"days5", "wood"}));
    // Without a reward description the message ends after the name, with no trailing dash.
    EXPECT_EQ(s.TakeFeedback(), std::vector<std::string>{"成就解锁: 木材大亨"});
}

TEST(FeaturesAchievements, UnlockingNeedsAConditionAndAnId) {
    FeatureShelter s;
    s.data.achievements = {Achievement("a", "甲", "base_level", "", 1)};
    s.ResetState();
    auto& rt = s.Build();
    // The second argument decides, not the metric. A false condition or an empty id is refused
    // silently, and no flag is stored under the empty key.
    rt.TryUnlockAchievement(rt.AchievementDefinitions()[0], false);
    AchievementDefinition anonymous = Achievement("", "无名", "base_level", "", 1);
    rt.TryUnlockAchievement(anonymous, true);
    EXPECT_TRUE(s.unlocked.empty());
    EXPECT_TRUE(s.feedback.empty());
    EXPECT_FALSE(s.state.achievements.contains(""));
    rt.TryUnlockAchievement(rt.AchievementDefinitions()[0], true);
    EXPECT_TRUE(rt.IsAchievementUnlocked("a"));
}

TEST(FeaturesAchievements, HpBonusesOfAchievementsAndPrivilegesAddUp) {
    FeatureShelter s;
    AchievementDefinition a = Achievement("a", "甲", "base_level", "", 1);
    a.hpBonus = 10;
    AchievementDefinition b = Achievement("b", "乙", "survival_days", "", 1);
    b.hpBonus = 10;
    s.data.achievements = {a, b};
    s.data.privileges = {Privilege("p", "丙", 1, 5)};
    s.ResetState();
    // The bonuses are 10 + 10 from the achievements and 5 from the privilege, 25 in total, which
    // takes HP from 80 to 105 and the maximum from 100 to 125.
    s.state.hp = 80;
    // A flag for an achievement that the content no longer has stays and gives nothing.
    s.state.achievements["retired"] = true;
    auto& rt = s.Build();
    rt.CheckAchievements();
    std::string fb;
    ASSERT_TRUE(rt.TryActivatePrivilege("p", fb));
    EXPECT_EQ(fb, "特权激活: 丙 - 说明 p");
    EXPECT_EQ(rt.GetAchievementBonuses().hpBonus, 25);
    EXPECT_EQ(s.state.maxHp, 125);
    EXPECT_EQ(s.state.hp, 105);
    EXPECT_TRUE(s.state.achievements.at("retired"));
}

// A privilege must exist, be inactive and have its base level reached; the level limit is
// inclusive, so dock is refused at 4 and accepted at 5. Every outcome, refusals included, gives
// one message, both in the caller's string and in the feedback.
TEST(FeaturesAchievements, PrivilegeActivation) {
    struct Case {
        const char* name;
        const char* id;
        int32_t baseLevel;
        bool alreadyActive;
        bool ok;
        const char* message;
    };
    const Case cases[] = {
        {"unknown", "nope", 10, false, false, "特权不存在"},
        {"empty id", "", 10, false, false, "特权不存在"},
        {"already active", "dock", 10, true, false, "特权已激活"},
        {"level too low", "dock", 4, false, false, "基地 Lv.5 解锁该特权"},
        {"at the level", "dock", 5, false, true, "特权激活: 船坞 - 说明 dock"},
        {"level 0 counts as 1", "free", 1, false, true, "特权激活: 免费 - 说明 free"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatureShelter s;
        s.data.privileges = {Privilege("dock", "船坞", 5), Privilege("free", "免费", 0)};
        s.ResetState();
        s.state.baseLevel = c.baseLevel;
        if (c.alreadyActive) {
            s.state.privileges[c.id] = true;
        }
        auto& rt = s.Build();
        // A copy taken before the call shows that a refusal changes nothing, not even by adding a
        // false entry for an unknown or empty id.
        const auto privileges = s.state.privileges;
        std::string fb;
        EXPECT_EQ(rt.TryActivatePrivilege(c.id, fb), c.ok);
        EXPECT_EQ(fb, c.message);
        EXPECT_EQ(s.TakeFeedback(), std::vector<std::string>{c.message});
        if (c.ok) {
            EXPECT_TRUE(rt.IsPrivilegeActive(c.id));
        } else {
            EXPECT_EQ(s.state.privileges, privileges);
        }
    }
}

// Unlocked means only that the base level is high enough; activation is a separate step. The check
// reads the definition passed in, which need not belong to the content: at level 4 a requirement
// of 0 or 4 passes and 5 does not, and null counts as locked.
TEST(FeaturesAchievements, PrivilegeUnlockingFollowsTheBaseLevel) {
    FeatureShelter s;
    s.state.baseLevel = 4;
    auto& rt = s.Build();
    const PrivilegeDefinition five = Privilege("a", "A", 5);
    const PrivilegeDefinition zero = Privilege("b", "B", 0);
    const PrivilegeDefinition four = Privilege("c", "C", 4);
    EXPECT_FALSE(rt.IsPrivilegeUnlocked(&five));
    EXPECT_TRUE(rt.IsPrivilegeUnlocked(&zero));
    EXPECT_TRUE(rt.IsPrivilegeUnlocked(&four));
    EXPECT_FALSE(rt.IsPrivilegeUnlocked(nullptr));
}

TEST(FeaturesAchievements, PrivilegeSummary) {
    FeatureShelter none;
    EXPECT_EQ(none.Build().GetPrivilegeSummary(), "特权系统未配置");

    FeatureShelter s;
    // The highest level is listed first, so the summary has to search for the lowest unlock level
    // among the inactive privileges and cannot take the first entry. The two at level 3 are
    // offered in their listed order.
    s.data.privileges = {Privilege("c", "丙", 8), Privilege("a", "甲", 3), Privilege("b", "乙", 3)};
    s.ResetState();
    // Level 10 unlocks all three, yet the summary starts at 0/3, so it counts activated privileges
    // and not unlocked ones.
    s.state.baseLevel = 10;
    auto& rt = s.Build();
    EXPECT_EQ(rt.GetPrivilegeSummary(), "特权 0/3 下个: Lv.3 甲");
    std::string fb;
    ASSERT_TRUE(rt.TryActivatePrivilege("a", fb));
    EXPECT_EQ(rt.GetPrivilegeSummary(), "特权 1/3 下个: Lv.3 乙");
    ASSERT_TRUE(rt.TryActivatePrivilege("b", fb));
    EXPECT_EQ(rt.GetPrivilegeSummary(), "特权 2/3 下个: Lv.8 丙");
    ASSERT_TRUE(rt.TryActivatePrivilege("c", fb));
    EXPECT_EQ(rt.GetPrivilegeSummary(), "特权 3/3 全部激活");
}

}  // namespace
}  // namespace kelpmoor::testing
