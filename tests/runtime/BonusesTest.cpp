// The summed bonuses of unlocked achievements and active privileges, and the flag queries.
#include "RuntimeFixture.h"

#include <gtest/gtest.h>

namespace kelpmoor::testing {
namespace {

// The target of 1000000 on a counter the tests never raise keeps the achievement from being
// earned, so the flags a test writes into the state decide whether it is unlocked.
data::AchievementDefinition Achievement(std::string id, int32_t hp, float explore,
                                        float output = 0.0f) {
    data::AchievementDefinition a;
    a.id = std::move(id);
    a.metric = "counter";
    a.metricId = "never";
    a.targetValue = 1000000;
    a.hpBonus = hp;
    a.exploreBonus = explore;
    a.outputBonus = output;
    return a;
}

// Sets just the two bonuses the tests vary; the other fields keep their defaults.
data::PrivilegeDefinition Privilege(std::string id, int32_t hp, float foodSave) {
    data::PrivilegeDefinition p;
    p.id = std::move(id);
    p.hpBonus = hp;
    p.foodSaveBonus = foodSave;
    return p;
}

TEST(Bonuses, SumsUnlockedAchievementsAndActivePrivileges) {
    struct Case {
        const char* name;
        // Pairs of id and flag copied into the state. An id may lack a definition, as saved states
        // can name removed entries.
        std::vector<std::pair<std::string, bool>> achievementFlags;
        std::vector<std::pair<std::string, bool>> privilegeFlags;
        int32_t hp;
        float explore;
        float foodSave;
    };
    // In the second row the HP bonus is 10 + 10 from the achievements plus 5 from the privilege,
    // which makes 25, and explore is 0.7 + 0.7 = 1.4. In the last row "gone" and "gone_vip" have
    // no definition, so "scout" alone counts: 10 and 0.7.
    const std::vector<Case> cases = {
        {"nothingUnlocked", {}, {}, 0, 0.0f, 0.0f},
        {"twoAchievementsAndAPrivilege",
         {{"scout", true}, {"veteran", true}},
         {{"vip", true}},
         25,
         1.4f,
         0.3f},
        {"falseFlagsCountNothing", {{"scout", false}}, {{"vip", false}}, 0, 0.0f, 0.0f},
        {"removedIdsCountNothing",
         {{"gone", true}, {"scout", true}},
         {{"gone_vip", true}},
         10,
         0.7f,
         0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shelter s;
        s.data.achievements = {Achievement("scout", 10, 0.7f), Achievement("veteran", 10, 0.7f)};
        s.data.privileges = {Privilege("vip", 5, 0.3f)};
        // Flags are written after the reset and before Build, so the runtime already finds them in
        // the state while it is being constructed.
        s.ResetState();
        for (const auto& [id, flag] : c.achievementFlags) {
            s.state.achievements[id] = flag;
        }
        for (const auto& [id, flag] : c.privilegeFlags) {
            s.state.privileges[id] = flag;
        }
        s.Build();
        const data::AchievementBonusSnapshot b = s.rt().GetAchievementBonuses();
        EXPECT_EQ(b.hpBonus, c.hp);
        // Float sums carry rounding, hence the tolerant comparison. The 1.4 also shows that the
        // total is not capped at 1.
        EXPECT_FLOAT_EQ(b.exploreBonus, c.explore) << "sums above 1 are kept raw";
        EXPECT_FLOAT_EQ(b.foodSaveBonus, c.foodSave);
        EXPECT_EQ(b.buildSpeedBonus, 0.0f);
        EXPECT_EQ(b.salvageBonus, 0.0f);
        EXPECT_EQ(b.outputBonus, 0.0f);
        EXPECT_EQ(b.defenseBonus, 0.0f);
        EXPECT_EQ(b.expBonus, 0.0f);
        // The base maximum is 100, so the second row gives 125 without any call that asks for a
        // refresh.
        EXPECT_EQ(s.state.maxHp, 100 + c.hp) << "the HP bonus reaches the maximum at once";
    }
}

TEST(Bonuses, RecomputedOnEveryCall) {
    Shelter s;
    s.data.achievements = {Achievement("scout", 10, 0.0f, 0.5f)};
    s.ResetState();
    s.Build();
    EXPECT_EQ(s.rt().GetAchievementBonuses().outputBonus, 0.0f);
    // The flag changes after Build and the next query must already see it, so a cached sum would
    // fail here.
    s.state.achievements["scout"] = true;
    EXPECT_FLOAT_EQ(s.rt().GetAchievementBonuses().outputBonus, 0.5f);
    // The bonus is added to a base of 1, giving 1 + 0.5 = 1.5 while no output buff is running.
    EXPECT_FLOAT_EQ(s.rt().GetOutputMultiplier("plant"), 1.5f);
}

TEST(Bonuses, FlagQueries) {
    Shelter s;
    // One definition has an empty id, and the state marks that id as true below. The false answers
    // for it therefore come from a rule against empty ids, not from a missing flag.
    s.data.achievements = {Achievement("scout", 0, 0.0f), Achievement("", 0, 0.0f)};
    s.data.privileges = {Privilege("vip", 0, 0.0f)};
    s.ResetState();
    s.state.achievements["scout"] = true;
    s.state.achievements[""] = true;
    s.state.achievements["veteran"] = false;
    s.state.privileges["vip"] = true;
    s.Build();
    // The list keeps the order of the definitions, so index 0 is "scout" and index 1 the one with
    // the empty id.
    const auto& achievements = s.config->Achievements();
    EXPECT_TRUE(s.rt().IsAchievementUnlocked("scout"));
    EXPECT_TRUE(s.rt().IsAchievementUnlocked(&achievements[0]));
    EXPECT_FALSE(s.rt().IsAchievementUnlocked("veteran"));
    EXPECT_FALSE(s.rt().IsAchievementUnlocked("never_seen"));
    EXPECT_FALSE(s.rt().IsAchievementUnlocked(""));
    EXPECT_FALSE(s.rt().IsAchievementUnlocked(&achievements[1])) << "empty id";
    // The cast selects the overload that takes a definition pointer, which must answer false for
    // null.
    EXPECT_FALSE(
        s.rt().IsAchievementUnlocked(static_cast<const data::AchievementDefinition*>(nullptr)));
    EXPECT_TRUE(s.rt().IsPrivilegeActive("vip"));
    EXPECT_TRUE(s.rt().IsPrivilegeActive(&s.config->Privileges()[0]));
    EXPECT_FALSE(s.rt().IsPrivilegeActive(""));
    EXPECT_FALSE(s.rt().IsPrivilegeActive("other"));
    EXPECT_FALSE(s.rt().IsPrivilegeActive(static_cast<const data::PrivilegeDefinition*>(nullptr)));
}

}  // namespace
}  // namespace kelpmoor::testing
