// Pirate attacks: strength, victory rewards in draw order, defeat losses, reversal, schedule.
#include "RuntimeFixture.h"

#include <gtest/gtest.h>

namespace kelpmoor::testing {
namespace {

// Draws that make a victory take `picks` (indices into the pool as it is being shuffled).
void PushVictoryDraws(FeatureShelter& s, const std::vector<int32_t>& picks) {
    // The reward pool holds ten entries. Both ranges used here exclude their upper end, so 3 to 6
    // gives a count of 3, 4 or 5, and the last index that can be drawn is 9.
    const int32_t n = 10;
    s.random.Push(IntDraw(static_cast<int32_t>(picks.size()), 3, 6));
    for (size_t i = 0; i < picks.size(); ++i) {
        // Step i swaps the picked entry into slot i and takes it, so the lower bound rises with i
        // and a taken entry cannot come up again. Each value in picks must therefore be at least
        // its own position.
        s.random.Push(IntDraw(picks[i], static_cast<int32_t>(i), n));
    }
}

TEST(FeaturesPirates, StrengthByWave) {
    // Up to wave 98 the strength is 100 * wave + 50. The later rows fit 9850 * 5^((wave - 98) /
    // 100) with the fraction dropped: wave 99 gives 10009.8 and is expected as 10009, wave 198
    // gives 9850 * 5 = 49250. Waves 98 and 99 pin the join between the two formulas.
    const std::pair<int32_t, int32_t> table[] = {{1, 150},     {2, 250},    {10, 1050},
                                                 {98, 9850},   {99, 10009}, {100, 10172},
                                                 {148, 22025}, {198, 49250}};
    for (const auto& [wave, strength] : table) {
        EXPECT_EQ(GameplayRuntime::GetPirateStrengthByWave(wave), strength) << "wave " << wave;
    }
}

TEST(FeaturesPirates, NextStrengthAndCountdown) {
    FeatureShelter s;
    auto& rt = s.Build();
    EXPECT_EQ(rt.GetNextPirateStrength(), 150);
    EXPECT_EQ(rt.GetDaysUntilPirateAttack(), 19);
    // pirateWave counts the attacks already made, so 9 makes wave 10 the next one. Day 25 lies
    // past the due day 20, and the countdown stops at 0 instead of going to -5. The runtime reads
    // the state live, so no second Build is needed.
    s.state.pirateWave = 9;
    s.state.survivalDays = 25;
    EXPECT_EQ(rt.GetNextPirateStrength(), 1050);
    EXPECT_EQ(rt.GetDaysUntilPirateAttack(), 0);
    EXPECT_NE(rt.GetStatusSummary().find("海盗 0天后  防御 0/1050"), std::string::npos);
}

TEST(FeaturesPirates, VictoryExperience) {
    struct Case {
        int32_t wave;
        float expBonus;
        int32_t expBuffAds;  // -1: no experience buff
        int32_t exp;
    };
    // Each wave adds 15 % of the base 30, rounded up: wave 2 is 34.5, so 35, and wave 10 is 30 *
    // 2.35 = 70.5, so 71. Bonus and buff multiply that: 35 * 1.5 = 52.5 is expected as 52, one ad
    // gives 30 * 2.1 = 63, ten ads give 35 * 3 = 105. A bonus of -5 would turn the product
    // negative, and the result is held at 1.
    const Case cases[] = {
        {1, 0.0f, -1, 30}, {2, 0.0f, -1, 35}, {10, 0.0f, -1, 71}, {1, 0.1f, -1, 33},
        {2, 0.5f, -1, 52}, {1, 0.0f, 1, 63},  {2, 0.0f, 10, 105}, {1, -5.0f, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "wave " << c.wave << " bonus " << c.expBonus << " ads " << c.expBuffAds);
        FeatureShelter s;
        if (c.expBonus != 0.0f) {
            PrivilegeDefinition p;
            p.id = "drill";
            p.name = "操练";
            p.expBonus = c.expBonus;
            // The bonus is set up in two places: the definition in data carries the number, the
            // flag in state marks the privilege as owned.
            s.data.privileges = {p};
            s.state.privileges["drill"] = true;
        }
        if (c.expBuffAds >= 0) {
            s.RunExpBuff(c.expBuffAds);
        }
        auto& rt = s.Build();
        EXPECT_EQ(rt.GetPirateVictoryExpGain(c.wave), c.exp);
    }
}

TEST(FeaturesPirates, AVictoryDrawsItsRewardsByPartialShuffle) {
    struct Case {
        const char* name;
        int32_t wave;
        std::vector<int32_t> picks;
        Entries rewards;
        const char* message;
    };
    // In the second case pick 9 takes tools and leaves wood in slot 9, the next 9 takes wood and
    // leaves plastic there, and so on. In the third, pick 3 takes food, then the wood swapped into
    // its place; 2 takes metal where it stands, and the last 3 finds plastic. Wave 2 amounts are
    // rounded up: 15 * 1.15 = 17.25 becomes 18.
    const Case cases[] = {
        {"three in pool order",
         1,
         {0, 1, 2},
         {{"wood", 15}, {"plastic", 12}, {"metal", 10}},
         "第1波海盗来袭，成功守住防线，奖励 木材+15 塑料+12 金属+10 EXP+30"},
        {"five from the end, wave 2 grows 15 %",
         2,
         {9, 9, 9, 9, 9},
         {{"tools", 6}, {"wood", 18}, {"plastic", 14}, {"metal", 12}, {"food", 14}},
         "第2波海盗来袭，成功守住防线，奖励 工具+6 木材+18 塑料+14 金属+12 食物+14 EXP+35"},
        {"swaps move taken entries out of reach",
         1,
         {3, 3, 2, 3},
         {{"food", 12}, {"wood", 15}, {"metal", 10}, {"plastic", 12}},
         "第1波海盗来袭，成功守住防线，奖励 食物+12 木材+15 金属+10 塑料+12 EXP+30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatureShelter s;
        s.state.pirateWave = c.wave - 1;
        // Far above the strength of waves 1 and 2, so the outcome is fixed and only the rewards
        // vary between cases.
        s.state.defenseValue = 100000;
        s.state.resources["wood"] = 1000;  // a full store still lists the full reward
        auto& rt = s.Build();
        PushVictoryDraws(s, c.picks);
        rt.ProcessPirateAttack();
        const auto& result = s.state.pirateResult;
        EXPECT_TRUE(result.pending);
        EXPECT_TRUE(result.victory);
        EXPECT_EQ(result.wave, c.wave);
        EXPECT_EQ(result.rewards, c.rewards);
        EXPECT_EQ(s.feedback.back(), c.message);
        EXPECT_EQ(s.Held("wood"), 1000);
        // One draw for the count and one per reward; any extra draw would shift the random
        // sequence for whatever comes after it.
        s.ExpectDraws(1 + c.picks.size());
    }
}

TEST(FeaturesPirates, DefenceAgainstStrength) {
    struct Case {
        const char* name;
        int32_t stored;
        int32_t building;
        int32_t wave;
        bool victory;
        int32_t storedAfter;
    };
    // Stored points and building bonus add up for the comparison, but a victory takes the strength
    // from the stored points alone. In the last case 200 + 100 beats 250, and 200 - 250 is floored
    // at 0, although the sum would have left 50. A defeat empties the store whatever it held.
    const Case cases[] = {
        {"exactly equal wins", 150, 0, 1, true, 0},
        {"one short loses", 149, 0, 1, false, 0},
        {"200 against 150 leaves 50", 200, 0, 1, true, 50},
        {"buildings help, stored points run out", 200, 100, 2, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatureShelter s;
        s.data.buildings = {{"tower", "瞭望塔", "", {{"defense_bonus", "", c.building, 0}}}};
        s.state.buildings["tower"] = true;
        s.state.defenseValue = c.stored;
        s.state.pirateWave = c.wave - 1;
        auto& rt = s.Build();
        // Pushed for every case to keep the loop simple; the losing case leaves them unused, so
        // the draws are not counted in this test.
        PushVictoryDraws(s, {0, 1, 2});
        rt.ProcessPirateAttack();
        const auto& result = s.state.pirateResult;
        EXPECT_EQ(result.victory, c.victory);
        EXPECT_EQ(result.defense, c.stored + c.building);
        EXPECT_EQ(result.pirateStrength, GameplayRuntime::GetPirateStrengthByWave(c.wave));
        EXPECT_EQ(s.state.defenseValue, c.storedAfter);
        EXPECT_EQ(rt.GetCounter(c.victory ? "pirate_victories" : "pirate_defeats"), 1);
        EXPECT_EQ(rt.GetCounter(c.victory ? "pirate_defeats" : "pirate_victories"), 0);
        EXPECT_EQ(s.state.pirateWave, c.wave);
        EXPECT_EQ(s.state.pirateNextDay, s.state.survivalDays + 10);
    }
}

TEST(FeaturesPirates, ADefeatTakesAFifthAndUpToHalfTheHpButNeverKills) {
    struct Case {
        const char* name;
        int32_t defaultHp;
        int32_t hp;
        int32_t wood;
        int32_t hpLoss;
        Entries losses;
        const char* message;
    };
    // The loss is amount * 2 / 10 in integers: 9 gives 1, 4 gives 0, the default 50 gives 10. HP
    // loses half of the default maximum but keeps at least 1: 150 / 2 = 75 leaves 5 of 80, while a
    // survivor at 1 HP loses nothing. Resources with a zero loss are left out of the list, and the
    // closing HP part of the message is dropped when no HP is lost.
    const Case cases[] = {
        {"9 wood loses 1, full HP loses half",
         100,
         100,
         9,
         50,
         {{"wood", 1}, {"plastic", 10}, {"metal", 10}, {"food", 10}, {"water", 10}},
         "第1波海盗来袭，防线失守，HP -50 木材-1 塑料-10 金属-10 食物-10 淡水-10 HP-50"},
        {"4 wood loses nothing, 1 HP loses nothing",
         100,
         1,
         4,
         0,
         {{"plastic", 10}, {"metal", 10}, {"food", 10}, {"water", 10}},
         "第1波海盗来袭，防线失守，HP -0 塑料-10 金属-10 食物-10 淡水-10"},
        {"80 of 150 loses 75",
         150,
         80,
         0,
         75,
         {{"plastic", 10}, {"metal", 10}, {"food", 10}, {"water", 10}},
         "第1波海盗来袭，防线失守，HP -75 塑料-10 金属-10 食物-10 淡水-10 HP-75"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatureShelter s;
        s.data.globalBalance.defaultHp = c.defaultHp;
        // The reset has to follow the change to defaultHp and precede the values of the case,
        // which it would otherwise overwrite.
        s.ResetState();
        s.state.hp = c.hp;
        s.state.resources["wood"] = c.wood;
        s.state.resources.erase("cloth");
        s.state.defenseValue = 40;
        auto& rt = s.Build();
        rt.ProcessPirateAttack();
        const auto& result = s.state.pirateResult;
        EXPECT_FALSE(result.victory);
        EXPECT_TRUE(result.pending);
        EXPECT_EQ(result.hpLoss, c.hpLoss);
        EXPECT_EQ(result.expGain, 0);
        EXPECT_TRUE(result.rewards.empty());
        EXPECT_EQ(result.losses, c.losses);
        // The result remembers the stored defence from before the defeat, because the state itself
        // drops to 0 and a reversal has to give the points back.
        EXPECT_EQ(result.defenseValueBefore, 40);
        EXPECT_EQ(s.state.hp, c.hp - c.hpLoss);
        EXPECT_GE(s.state.hp, 1);
        EXPECT_FALSE(s.state.dead);
        EXPECT_EQ(s.state.defenseValue, 0);
        EXPECT_EQ(s.Held("wood"), c.wood - (c.wood * 2 / 10));
        // The key is written even when nothing is lost.
        ASSERT_TRUE(s.state.resources.contains("cloth"));
        EXPECT_EQ(s.state.resources.at("cloth"), 0);
        EXPECT_EQ(s.feedback.back(), c.message);
        s.ExpectDraws(0);
    }
}

TEST(FeaturesPirates, AReversedDefeatHealsReturnsLossesAndGrantsAVictory) {
    FeatureShelter s;
    // 30 is below the 150 of wave 1, which forces the defeat that the reversal needs, and it is
    // not 0, so that restoring it can be seen.
    s.state.defenseValue = 30;
    auto& rt = s.Build();
    rt.ProcessPirateAttack();
    ASSERT_FALSE(s.state.pirateResult.victory);
    EXPECT_EQ(s.state.hp, 50);
    s.state.resources["wood"] = 995;  // the returned 10 wood only fits as 5
    s.TakeFeedback();

    // Picks 7, 8 and 9 are parts, medicine and tools, none of them among the losses. The wood and
    // plastic checked below can therefore change only through the returned losses.
    PushVictoryDraws(s, {7, 8, 9});
    std::string fb;
    ASSERT_TRUE(rt.TryConvertPirateDefeatToVictoryByAd(fb));
    EXPECT_EQ(fb, "海盗战败已逆转为胜利。零件+8 药品+5 工具+5 EXP+30");
    EXPECT_EQ(s.TakeFeedback(), std::vector<std::string>{fb});
    const auto& result = s.state.pirateResult;
    EXPECT_TRUE(result.pending);
    EXPECT_TRUE(result.victory);
    EXPECT_EQ(result.hpLoss, 0);
    EXPECT_EQ(result.expGain, 30);
    EXPECT_TRUE(result.losses.empty());
    EXPECT_EQ(result.rewards, (Entries{{"parts", 8}, {"medicine", 5}, {"tools", 5}}));
    EXPECT_EQ(s.state.hp, 100);
    EXPECT_EQ(s.state.defenseValue, 30);  // restored, and no strength taken off
    EXPECT_EQ(s.Held("wood"), 1000);
    EXPECT_EQ(s.Held("plastic"), 50);
    EXPECT_EQ(s.state.baseExp, 30);
    // The reversal moves the attack from one counter to the other, so it is not counted twice.
    EXPECT_EQ(rt.GetCounter("pirate_defeats"), 0);
    EXPECT_EQ(rt.GetCounter("pirate_victories"), 1);

    // Only once, and never for a victory.
    EXPECT_FALSE(rt.TryConvertPirateDefeatToVictoryByAd(fb));
    EXPECT_EQ(fb, "当前没有可逆转的海盗战败结果");
    EXPECT_TRUE(s.feedback.empty());
    // The count and three picks; the refused second call drew nothing.
    s.ExpectDraws(4);
}

TEST(FeaturesPirates, AnAcknowledgedDefeatCannotBeReversed) {
    FeatureShelter s;
    auto& rt = s.Build();
    std::string fb;
    EXPECT_FALSE(rt.HasPendingPirateResult());
    EXPECT_FALSE(rt.TryConvertPirateDefeatToVictoryByAd(fb));
    EXPECT_EQ(fb, "当前没有可逆转的海盗战败结果");
    rt.ProcessPirateAttack();
    EXPECT_TRUE(rt.HasPendingPirateResult());
    // Acknowledging clears the pending flag, and a reversal requires that flag. The other fields
    // of the result stay as they were.
    rt.ResolvePirateResultAcknowledged();
    EXPECT_FALSE(rt.HasPendingPirateResult());
    // Kept for display.
    EXPECT_EQ(rt.CurrentPirateResult().wave, 1);
    EXPECT_EQ(rt.CurrentPirateResult().hpLoss, 50);
    const int32_t hp = s.state.hp;
    EXPECT_FALSE(rt.TryConvertPirateDefeatToVictoryByAd(fb));
    EXPECT_EQ(s.state.hp, hp);
}

TEST(FeaturesPirates, ScheduleFromDayTwentyEveryTenDays) {
    struct Case {
        const char* name;
        int32_t startDay;
        int32_t nextDay;
        int32_t days;
        std::vector<int32_t> attackDays;
    };
    // An attack needs both day 20 and the scheduled day. Starting at day 1 with 5 scheduled, 25
    // advances reach day 26: the attack comes on 20 and the next, on 30, is out of reach. Starting
    // at 18, 23 advances end on day 41 and cover 20, 30 and 40.
    const Case cases[] = {
        {"19 to 20 attacks", 19, 20, 1, {20}},
        {"an early schedule still waits for day 20", 1, 5, 25, {20}},
        {"every ten days", 18, 20, 23, {20, 30, 40}},
        {"a late schedule is kept", 25, 33, 10, {33}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatureShelter s;
        s.state.survivalDays = c.startDay;
        s.state.pirateNextDay = c.nextDay;
        auto& rt = s.Build();
        std::vector<int32_t> attacks;
        for (int32_t i = 0; i < c.days; ++i) {
            const int32_t wave = s.state.pirateWave;
            rt.ForceAdvanceDay();
            // The wave number rises with each attack, won or lost, so a change across one day
            // marks an attack day.
            if (s.state.pirateWave != wave) {
                attacks.push_back(s.state.survivalDays);
                EXPECT_EQ(s.state.pirateNextDay, s.state.survivalDays + 10);
                EXPECT_NE(s.feedback.back().find(" 海盗来袭: 防线被突破"), std::string::npos);
            }
        }
        EXPECT_EQ(attacks, c.attackDays);
    }
}

}  // namespace
}  // namespace kelpmoor::testing

namespace kelpmoor::testing {
namespace {

// Hunger is resolved before the pirates: a survivor who starved on the attack day is neither
// raised by the defeat nor by its reversal; only rebirth brings them back.
TEST(FeaturesPirates, PiratesDoNotRaiseASurvivorWhoFellTheSameDay) {
    FeatureShelter s;
    s.data.globalBalance.safeDays = 0;
    s.ResetState();
    // One advance leads to day 20, so hunger and the first attack fall on the same day.
    s.state.survivalDays = 19;
    s.state.hp = 5;
    s.state.resources["food"] = 0;
    s.state.resources["water"] = 0;
    auto& rt = s.Build();
    rt.ForceAdvanceDay();
    ASSERT_EQ(s.state.pirateWave, 1);
    const auto& result = s.state.pirateResult;
    EXPECT_FALSE(result.victory);
    // With hp at 0, keeping at least 1 HP must not turn into a loss of 0 - 1 = -1, which would
    // lift the survivor back to 1.
    EXPECT_EQ(result.hpLoss, 0);
    EXPECT_EQ(result.losses, (Entries{{"wood", 10}, {"plastic", 10}, {"metal", 10}}));
    EXPECT_EQ(s.state.hp, 0);
    EXPECT_TRUE(s.state.dead);

    PushVictoryDraws(s, {0, 1, 2});
    std::string fb;
    ASSERT_TRUE(rt.TryConvertPirateDefeatToVictoryByAd(fb));
    EXPECT_TRUE(result.victory);
    // 50 at the start, 10 lost, 10 returned and 15 as the wave 1 reward make 65. The goods come
    // back even though the survivor stays down.
    EXPECT_EQ(s.Held("wood"), 65);
    EXPECT_EQ(s.state.hp, 0);
    EXPECT_TRUE(s.state.dead);

    ASSERT_TRUE(rt.TryRebirthAfterFailure(fb));
    EXPECT_FALSE(s.state.dead);
    EXPECT_EQ(s.state.hp, 50);
}

}  // namespace
}  // namespace kelpmoor::testing
