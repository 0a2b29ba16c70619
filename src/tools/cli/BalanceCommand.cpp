/*
 * Plays whole games on virtual time with an automatic policy and records how each one progresses,
 * as daily rows and a summary. RunBalance loads the content, checks the policy name, opens the
 * optional CSV, then has PlaySeed play one fresh game per seed and hands the collected reports to
 * the summary printer. In PlaySeed every frame follows one order: the policy acts, the state is
 * sampled, the clock moves, the runtime ticks, the state is sampled again, and a changed day
 * number closes the day. The sampling lambdas share PlaySeed's locals and find events by comparing
 * the state with the previous sample, so that order matters.
 */
#include "tools/cli/BalanceCommand.h"

#include "kelpmoor/runtime/config/NewGame.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "tools/cli/BalancePolicy.h"
#include "tools/cli/BalanceReport.h"
#include "tools/cli/ContentLoader.h"
#include "tools/cli/ExitCodes.h"
#include "tools/cli/OutputText.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <unordered_map>

namespace kelpmoor::tools {

namespace {

using runtime::services::ConfigRepository;
using runtime::services::CreateNewGameState;
using runtime::state::GameState;
using runtime::systems::GameplayRuntime;

constexpr int kFramesPerSecond = 60;

// Cells are joined as they are, without quoting, so none may contain the separator: {"1", "2"}
// with ',' gives "1,2". An empty list gives an empty line.
std::string JoinRow(const std::vector<std::string>& cells, char separator) {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) {
            line += separator;
        }
        line += cells[i];
    }
    return line;
}

// Row must produce its cells in exactly this order. With 3 resources there are 5 + 3 + 4 + 3 = 15
// columns, so a column added here needs its cell at the same place there.
std::vector<std::string> Header(const ConfigRepository& config) {
    std::vector<std::string> cells = {"day", "level", "hp", "population", "defense"};
    for (const auto& r : config.Resources()) {
        cells.push_back(r.id);
    }
    for (const char* c : {"buildings", "quest", "achievements", "pirate"}) {
        cells.emplace_back(c);
    }
    // Each resource's share of its capacity, in whole percent.
    for (const auto& r : config.Resources()) {
        cells.push_back(r.id + "%");
    }
    return cells;
}

std::vector<std::string> Row(const GameplayRuntime& rt, const std::string& pirate) {
    const auto& s = rt.State();
    std::vector<std::string> cells = {std::to_string(s.survivalDays), std::to_string(s.baseLevel),
                                      std::to_string(s.hp) + "/" + std::to_string(s.maxHp),
                                      std::to_string(s.population),
                                      std::to_string(rt.GetTotalDefense())};
    for (const auto& r : rt.Config().Resources()) {
        cells.push_back(std::to_string(rt.GetResourceValue(r.id)));
    }
    int32_t achievements = 0;
    for (const auto& a : rt.AchievementDefinitions()) {
        achievements += rt.IsAchievementUnlocked(a.id) ? 1 : 0;
    }
    cells.push_back(std::to_string(rt.GetBuiltBuildingCount()));
    cells.push_back(std::to_string(s.questIndex));
    cells.push_back(std::to_string(achievements));
    cells.push_back(pirate);
    for (const auto& r : rt.Config().Resources()) {
        const int64_t held = rt.GetResourceValue(r.id);
        // A capacity of zero or less counts as 1, which keeps the division defined; the clamp then
        // holds the share to 0..100. Holding 45 of 60 gives 75, while holding 5 with capacity 0
        // gives 500, shown as 100. The 64-bit product cannot overflow for 32-bit amounts.
        const int64_t cap = std::max(1, rt.GetResourceCapacity(r.id));
        cells.push_back(std::to_string(std::clamp<int64_t>(held * 100 / cap, 0, 100)));
    }
    return cells;
}

// Negative amounts count as nothing instead of lowering the total: 5, -2 and 3 add up to 8.
int32_t Sum(const std::vector<runtime::state::OfflineRewardEntryState>& entries) {
    int32_t total = 0;
    for (const auto& e : entries) {
        total += std::max(0, e.amount);
    }
    return total;
}

struct RowSinks {
    std::ostream* out = nullptr;  // null: no printed rows
    std::ostream* csv = nullptr;
    // Put in front of each CSV row, separator included ("7,"); empty when a single seed is played.
    std::string csvPrefix;
};

// Plays one game; nullopt with `error` set when the runtime cannot be built.
std::optional<BalanceSeedReport> PlaySeed(const ConfigRepository& config,
                                          const BalanceOptions& options, uint64_t seed,
                                          const RowSinks& sinks, std::string& error) {
    // Neither policy is tested for null here: the caller must have checked that options.policy
    // names a known one, as RunBalance does before the first seed.
    auto policy = MakeBalancePolicy(options.policy, config);
    auto leftAlone = MakeBalancePolicy("left-alone", config);
    // Borrowed from one of the two owners above; it changes at most once, when the player stops
    // tending the game.
    BalancePolicy* acting = policy.get();
    platform::ManualClock clock;
    platform::SeededRandom random(seed);
    GameState state = CreateNewGameState(config);
    std::unique_ptr<GameplayRuntime> runtime;
    try {
        runtime = std::make_unique<GameplayRuntime>(config, state, clock, random);
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
    GameplayRuntime& rt = *runtime;

    BalanceSeedReport report;
    report.seed = seed;
    report.firstDay = state.survivalDays;
    report.daysAsked = options.days;
    report.idleFromDay = std::max(0, options.idleFromDay);

    // Maps a job id to its position in config.Jobs(), which is also its slot in today.jobSeconds.
    // Should an id occur twice, the first position wins.
    std::unordered_map<std::string, size_t> jobIndex;
    for (size_t i = 0; i < config.Jobs().size(); ++i) {
        jobIndex.emplace(config.Jobs()[i].id, i);
    }
    const int32_t linearQuests = static_cast<int32_t>(config.Quests().size());

    // Exploration rewards: what a successful run had staged and what reached the stores. The
    // staged list is read while the grant adds it (the list is emptied right after).
    std::vector<runtime::state::OfflineRewardEntryState> stagedAtGrant;
    bool stagedCaptured = false;
    int32_t grantedThisStep = 0;
    auto gainSub = rt.ResourceGained.Subscribe([&](const runtime::systems::ResourceGainNotice& n) {
        if (state.exploration.active &&
            n.SourceAnchorId() == GameplayRuntime::WorkerResourceGainAnchorId) {
            stagedAtGrant = state.exploration.collectedRewards;
            stagedCaptured = true;
        }
    });
    auto grantSub = rt.ExplorationRewardsGranted.Subscribe(
        [&](const GameplayRuntime::RewardEntryList& granted) { grantedThisStep += Sum(granted); });
    auto buildSub = rt.BuildingCompleted.Subscribe([&](const std::string& buildingId) {
        // emplace leaves an existing entry alone, so this and the other day maps keep the first
        // day something happened, even if it happens again later.
        report.buildingDay.emplace(buildingId, state.survivalDays);
    });
    auto achievementSub =
        rt.AchievementUnlocked.Subscribe([&](const data::AchievementDefinition& achievement) {
            report.achievementDay.emplace(achievement.id, state.survivalDays);
        });

    // The first day not played: starting on day 1 with 7 days asked, the loop ends once the day
    // number reaches 8.
    const int32_t lastDay = report.firstDay + options.days;
    const float frame = 1.0f / static_cast<float>(kFramesPerSecond);
    const double frameSeconds = 1.0 / kFramesPerSecond;
    // Ticks per frame, with the remainder spread so that 60 frames make exactly one second.
    const int64_t ticksPerSecond = platform::kTicksPerSecond;
    int64_t frameIndex = 0;
    int32_t levelSeen = 1;
    int32_t waveSeen = state.pirateWave;
    std::string pirateToday = "-";
    bool wasDead = state.dead;
    bool wasExploring = false;
    size_t privilegesSeen = state.privileges.size();
    int32_t exploreRunsSeen = rt.GetCounter("explore_runs");
    std::vector<runtime::state::OfflineRewardEntryState> stagedBefore;
    const float daySeconds = std::max(1.0f, config.GlobalBalance().dayDurationSeconds);
    // A run that stops making days (which the rules do not allow) must still end.
    const int64_t frameLimit = static_cast<int64_t>(options.days + 1) *
                               static_cast<int64_t>(daySeconds * kFramesPerSecond) * 2;
    BalanceDay today;
    today.jobSeconds.assign(config.Jobs().size(), 0.0);

    // Steps through every level in between, so a jump from 3 to 5 within one frame records both 4
    // and 5 on that day. levelSeen never goes down, so a level lost and regained is not recorded
    // again.
    auto noteLevel = [&] {
        while (levelSeen < state.baseLevel) {
            ++levelSeen;
            report.dayByLevel.emplace(levelSeen, state.survivalDays);
            for (const auto& p : config.Privileges()) {
                if (std::max(1, p.unlockLevel) <= levelSeen) {
                    report.privilegeUnlockDay.emplace(p.id, state.survivalDays);
                }
            }
        }
    };
    // Privileges that need no level at all are unlocked from the first day.
    for (const auto& p : config.Privileges()) {
        if (std::max(1, p.unlockLevel) <= state.baseLevel) {
            report.privilegeUnlockDay.emplace(p.id, state.survivalDays);
        }
    }
    // Levels the new game already has are skipped, so dayByLevel holds only levels reached during
    // play.
    levelSeen = state.baseLevel;

    auto observe = [&] {
        if (state.dead && !wasDead) {
            ++report.falls;
        }
        wasDead = state.dead;
        noteLevel();
        if (state.privileges.size() != privilegesSeen) {
            privilegesSeen = state.privileges.size();
            for (const auto& p : config.Privileges()) {
                if (rt.IsPrivilegeActive(p.id)) {
                    report.privilegeActiveDay.emplace(p.id, state.survivalDays);
                }
            }
        }
        // A changed wave number is the sign that a raid was resolved, and its outcome is read from
        // pirateResult at that moment. The day's cell becomes for example "won:3"; a second raid
        // on the same day would replace the cell, while report.waves keeps both.
        if (state.pirateWave != waveSeen) {
            waveSeen = state.pirateWave;
            const auto& r = state.pirateResult;
            report.waves.push_back(
                {r.wave, state.survivalDays, r.defense, r.pirateStrength, r.victory});
            pirateToday =
                (r.victory ? "won" : "lost") + std::string(":") + std::to_string(waveSeen);
        }
        if (state.exploration.active && !wasExploring) {
            ++report.exploration.started;
        }
        const int32_t runs = rt.GetCounter("explore_runs");
        if (wasExploring && !state.exploration.active) {
            auto& e = report.exploration;
            const std::string& why = state.exploration.lastSummary;
            // Only a successful run raises the counter, so it is compared first. The other endings
            // are told apart by the opening words of lastSummary, and one that matches none counts
            // as a fall: changing those texts in the game moves runs into the wrong group.
            if (runs > exploreRunsSeen) {
                ++e.completed;
                // Without a resource notice in the ending step, the list copied at the previous
                // sample stands in for what was staged.
                e.unitsStaged += Sum(stagedCaptured ? stagedAtGrant : stagedBefore);
                e.unitsGranted += grantedThisStep;
            } else if (why.rfind("HP 过低", 0) == 0) {
                ++e.forcedRetreats;
            } else if (why.rfind("主动撤离", 0) == 0) {
                ++e.retreated;
            } else if (why.rfind("资源不足", 0) == 0) {
                ++e.brokeOff;
            } else {
                ++e.fell;
            }
        }
        exploreRunsSeen = runs;
        wasExploring = state.exploration.active;
        // Both values describe a single step. Left standing, they would be credited to an
        // expedition that ends later.
        stagedCaptured = false;
        grantedThisStep = 0;
        if (wasExploring) {
            stagedBefore = state.exploration.collectedRewards;
        }
    };

    // Runs after the day number has moved on, so the row carries the new number: going from day 4
    // to 5 writes a row for 5. The sample before it must already be taken, or a raid resolved in
    // the day's last tick would land in the next row.
    auto closeDay = [&] {
        today.day = state.survivalDays;
        today.level = state.baseLevel;
        today.held.clear();
        today.capacity.clear();
        for (const auto& r : config.Resources()) {
            today.held.push_back(rt.GetResourceValue(r.id));
            today.capacity.push_back(rt.GetResourceCapacity(r.id));
        }
        // questIndex counts from 1 and may run past the linear list: with 20 quests, index 1 gives
        // 0 done and index 25 gives 20.
        today.linearQuestsDone = std::clamp(state.questIndex - 1, 0, linearQuests);
        report.days.push_back(today);
        std::fill(today.jobSeconds.begin(), today.jobSeconds.end(), 0.0);
        // Checked once a day, so they count for the day that just ended.
        const int32_t ended = state.survivalDays - 1;
        for (const auto* dungeon : rt.GetUnlockedDungeons()) {
            report.dungeonUnlockDay.emplace(dungeon->id, ended);
        }
        for (const auto& dungeon : config.ExplorationDungeons()) {
            if (rt.GetCounter("dungeon_cleared_" + dungeon.id) > 0) {
                report.dungeonClearDay.emplace(dungeon.id, ended);
            }
        }
        const auto row = Row(rt, pirateToday);
        if (sinks.out != nullptr) {
            *sinks.out << JoinRow(row, ' ') << '\n';
        }
        if (sinks.csv != nullptr) {
            *sinks.csv << sinks.csvPrefix << JoinRow(row, ',') << '\n';
        }
        pirateToday = "-";
    };

    while (state.survivalDays < lastDay && frameIndex < frameLimit) {
        // The phone is put down between two decisions, never in the middle of an expedition.
        if (report.idleFromDay > 0 && acting != leftAlone.get() &&
            state.survivalDays >= report.idleFromDay && !state.exploration.active &&
            !rt.HasPendingEvent() && !state.dead) {
            // leftAloneDay may be later than the day asked for, since a running expedition, an
            // open event or a fall delays the switch.
            acting = leftAlone.get();
            report.leftAloneDay = state.survivalDays;
        }
        acting->Act(rt);
        // Sampling here as well as after the tick catches what the policy itself caused, such as
        // an expedition it started or a level it bought, before the tick can change it again.
        observe();
        if (state.dead && !acting->RebirthsAfterFalls()) {
            report.stayedDown = true;
            report.stayedDownDay = state.survivalDays;
            break;
        }
        const int32_t dayBefore = state.survivalDays;
        // Charges the coming frame to the jobs active now. Two functions working the same job for
        // 60 frames add 2 seconds to it; jobs the content does not list are skipped.
        for (const auto& [functionId, job] : state.activeJobs) {
            if (const auto it = jobIndex.find(job.jobId); it != jobIndex.end()) {
                today.jobSeconds[it->second] += frameSeconds;
            }
        }
        // Differences of rounded-down running totals: the first frames get 166666, 166667 and
        // 166667 ticks, and 60 of them add up to exactly 10000000. A fixed 166666 would lose 40
        // ticks every second.
        const int64_t ticks = (frameIndex + 1) * ticksPerSecond / kFramesPerSecond -
                              frameIndex * ticksPerSecond / kFramesPerSecond;
        // The extra half tick keeps rounding in the floating-point seconds from falling just below
        // the whole tick count.
        clock.AdvanceSeconds((static_cast<double>(ticks) + 0.5) /
                             static_cast<double>(ticksPerSecond));
        rt.Tick(frame);
        ++frameIndex;
        observe();
        if (state.survivalDays != dayBefore) {
            closeDay();
        }
    }
    report.daysPlayed = state.survivalDays - report.firstDay;
    report.questsCompleted = std::max(0, state.questIndex - 1);
    return report;
}

}  // namespace

// With one seed the daily rows are printed as they are played. With several, only the summary is
// printed and the rows go to the CSV alone, each led by its seed. A seed that cannot be played
// ends the command without a summary.
int RunBalance(const BalanceOptions& options, std::ostream& out) {
    std::string error;
    const auto config = LoadContent(options.contentFolder, error);
    if (config == nullptr) {
        out << "error: " << EscapeLine(error) << '\n';
        return kExitFailure;
    }
    // Checked before the CSV is opened, because opening truncates it: a mistyped policy name must
    // not empty an earlier result.
    if (MakeBalancePolicy(options.policy, *config) == nullptr) {
        out << "error: unknown policy \"" << EscapeLine(options.policy) << "\"\n";
        return kExitUsage;
    }
    std::ofstream csv;
    if (!options.csvPath.empty()) {
        csv.open(options.csvPath, std::ios::binary | std::ios::trunc);
        if (!csv) {
            out << "error: cannot write " << EscapeLine(options.csvPath) << '\n';
            return kExitFailure;
        }
    }
    const int32_t seeds = std::max(1, options.seeds);
    const auto header = Header(*config);
    if (seeds == 1) {
        out << JoinRow(header, ' ') << '\n';
    }
    // Without a path the stream was never opened, yet it still tests true here. Writing the header
    // then fails and turns it false, which is what leaves sinks.csv null for the seeds below.
    if (csv) {
        csv << (seeds == 1 ? "" : "seed,") << JoinRow(header, ',') << '\n';
    }

    std::vector<BalanceSeedReport> reports;
    for (int32_t i = 0; i < seeds; ++i) {
        // Consecutive seeds, each repeatable on its own: seed 7 with 3 seeds plays 7, 8 and 9.
        const uint64_t seed = options.seed + static_cast<uint64_t>(i);
        RowSinks sinks;
        sinks.out = seeds == 1 ? &out : nullptr;
        sinks.csv = csv ? &csv : nullptr;
        sinks.csvPrefix = seeds == 1 ? "" : std::to_string(seed) + ",";
        auto report = PlaySeed(*config, options, seed, sinks, error);
        if (!report) {
            out << "error: " << EscapeLine(error) << '\n';
            return kExitFailure;
        }
        reports.push_back(std::move(*report));
    }
    PrintBalanceSummary(*config, options.policy, reports, out);
    if (csv) {
        csv.flush();
        if (!csv) {
            out << "error: cannot write " << EscapeLine(options.csvPath) << '\n';
            return kExitFailure;
        }
    }
    return kExitOk;
}

}  // namespace kelpmoor::tools
