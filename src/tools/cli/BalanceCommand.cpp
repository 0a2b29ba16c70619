#include "tools/cli/BalanceCommand.h"

#include "platform/Clock.h"
#include "platform/Random.h"
#include "tools/cli/BalancePolicy.h"
#include "tools/cli/ContentLoader.h"
#include "tools/cli/ExitCodes.h"
#include "tools/cli/NewGame.h"
#include "tools/cli/OutputText.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace kelpmoor::tools {

namespace {

using runtime::services::ConfigRepository;
using runtime::state::GameState;
using runtime::systems::GameplayRuntime;

constexpr int kFramesPerSecond = 60;
constexpr int32_t kLastReportedLevel = 20;

struct Tally {
    std::map<int32_t, int32_t> dayByLevel;
    int32_t falls = 0;
    int32_t pirateWins = 0;
    int32_t pirateLosses = 0;
    std::set<std::string> jobsUsed;
    bool stayedDown = false;
    int32_t stayedDownDay = 0;
};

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

std::vector<std::string> Header(const ConfigRepository& config) {
    std::vector<std::string> cells = {"day", "level", "hp", "population", "defense"};
    for (const auto& r : config.Resources()) {
        cells.push_back(r.id);
    }
    for (const char* c : {"buildings", "quest", "achievements", "pirate"}) {
        cells.emplace_back(c);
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
    return cells;
}

}  // namespace

int RunBalance(const BalanceOptions& options, std::ostream& out) {
    std::string error;
    const auto config = LoadContent(options.contentFolder, error);
    if (config == nullptr) {
        out << "error: " << EscapeLine(error) << '\n';
        return kExitFailure;
    }
    auto policy = MakeBalancePolicy(options.policy, *config);
    if (policy == nullptr) {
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

    platform::ManualClock clock;
    platform::SeededRandom random(options.seed);
    GameState state = CreateNewGameState(*config);
    std::unique_ptr<GameplayRuntime> runtime;
    try {
        runtime = std::make_unique<GameplayRuntime>(*config, state, clock, random);
    } catch (const std::exception& e) {
        out << "error: " << EscapeLine(e.what()) << '\n';
        return kExitFailure;
    }
    GameplayRuntime& rt = *runtime;

    const auto header = Header(*config);
    out << JoinRow(header, ' ') << '\n';
    if (csv) {
        csv << JoinRow(header, ',') << '\n';
    }

    Tally tally;
    const int32_t firstDay = state.survivalDays;
    const int32_t lastDay = firstDay + options.days;
    const float frame = 1.0f / static_cast<float>(kFramesPerSecond);
    // Ticks per frame, with the remainder spread so that 60 frames make exactly one second.
    const int64_t ticksPerSecond = platform::kTicksPerSecond;
    int64_t frameIndex = 0;
    int32_t levelSeen = state.baseLevel;
    int32_t waveSeen = state.pirateWave;
    std::string pirateToday = "-";
    bool wasDead = state.dead;
    const float daySeconds = std::max(1.0f, config->GlobalBalance().dayDurationSeconds);
    // A run that stops making days (which the rules do not allow) must still end.
    const int64_t frameLimit = static_cast<int64_t>(options.days + 1) *
                               static_cast<int64_t>(daySeconds * kFramesPerSecond) * 2;

    auto observe = [&] {
        if (state.dead && !wasDead) {
            ++tally.falls;
        }
        wasDead = state.dead;
        while (levelSeen < state.baseLevel) {
            ++levelSeen;
            tally.dayByLevel.emplace(levelSeen, state.survivalDays);
        }
        for (const auto& [functionId, job] : state.activeJobs) {
            tally.jobsUsed.insert(job.jobId);
        }
        if (state.pirateWave != waveSeen) {
            waveSeen = state.pirateWave;
            const bool won = state.pirateResult.victory;
            (won ? tally.pirateWins : tally.pirateLosses) += 1;
            pirateToday = (won ? "won" : "lost") + std::string(":") + std::to_string(waveSeen);
        }
    };

    while (state.survivalDays < lastDay && frameIndex < frameLimit) {
        policy->Act(rt);
        observe();
        if (state.dead && !policy->RebirthsAfterFalls()) {
            tally.stayedDown = true;
            tally.stayedDownDay = state.survivalDays;
            break;
        }
        const int32_t dayBefore = state.survivalDays;
        const int64_t ticks = (frameIndex + 1) * ticksPerSecond / kFramesPerSecond -
                              frameIndex * ticksPerSecond / kFramesPerSecond;
        clock.AdvanceSeconds((static_cast<double>(ticks) + 0.5) /
                             static_cast<double>(ticksPerSecond));
        rt.Tick(frame);
        ++frameIndex;
        observe();
        if (state.survivalDays != dayBefore) {
            const auto row = Row(rt, pirateToday);
            out << JoinRow(row, ' ') << '\n';
            if (csv) {
                csv << JoinRow(row, ',') << '\n';
            }
            pirateToday = "-";
        }
    }

    out << "summary policy " << options.policy << " seed " << options.seed << " days "
        << (state.survivalDays - firstDay) << " of " << options.days << '\n';
    std::string levels;
    for (int32_t level = 2; level <= kLastReportedLevel; ++level) {
        const auto it = tally.dayByLevel.find(level);
        levels += " " + std::to_string(level) + ":" +
                  (it == tally.dayByLevel.end() ? std::string("-") : std::to_string(it->second));
    }
    out << "summary level-reached-on-day" << levels << '\n';
    out << "summary falls " << tally.falls;
    if (tally.stayedDown) {
        out << " (stayed down on day " << tally.stayedDownDay << ")";
    }
    out << '\n';
    out << "summary pirates won " << tally.pirateWins << " lost " << tally.pirateLosses << '\n';
    out << "summary expeditions completed " << rt.GetCounter("explore_runs") << " quests completed "
        << std::max(0, state.questIndex - 1) << '\n';
    std::string unusedJobs;
    for (const auto& job : config->Jobs()) {
        if (!job.isConstruction && !tally.jobsUsed.contains(job.id)) {
            unusedJobs += (unusedJobs.empty() ? "" : ",") + job.id;
        }
    }
    std::string unbuilt;
    for (const auto& building : config->Buildings()) {
        if (!rt.IsBuildingBuilt(building.id)) {
            unbuilt += (unbuilt.empty() ? "" : ",") + building.id;
        }
    }
    out << "summary jobs-never-used " << (unusedJobs.empty() ? "-" : unusedJobs) << '\n';
    out << "summary buildings-never-built " << (unbuilt.empty() ? "-" : unbuilt) << '\n';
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
