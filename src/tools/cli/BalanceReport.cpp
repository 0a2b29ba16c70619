/*
 * Condenses the per-seed reports of a balance run into "summary" text lines and judges them
 * against fixed targets. Figures are computed per seed as doubles, with infinity standing for an
 * event that did not happen; Each runs such a function over the seeds and Over folds the values
 * into a median and a range. Text prints that Stat, Within tests its median against bounds, and
 * PrintTarget joins the tests into one met or missed line. PrintBalanceSummary writes the figures
 * first and ends with PrintTargets, which in turn ends with PrintNewTargets. Job and resource
 * figures are matched to the config by position, so the reports must come from a run on the same
 * config.
 */
#include "tools/cli/BalanceReport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <sstream>

namespace kelpmoor::tools {

namespace {

using runtime::services::ConfigRepository;

// "Never" sorts after every real day, so a median over seeds that mostly never got there is
// "never" too.
constexpr double kNever = std::numeric_limits<double>::infinity();
constexpr int32_t kLastReportedLevel = 40;
// Days on which the stores are judged: after the opening, when the stores have grown.
constexpr int32_t kLateFromDay = 30;
// Both limits are inclusive: in a store with capacity 200, a day that ends with 190 or more counts
// as full and one with 10 or less as empty.
constexpr double kFullShare = 0.95;
constexpr double kEmptyShare = 0.05;

// Prints whole numbers without decimals and others with one: 12.0 gives "12", 12.5 gives "12.5".
// Infinity must be caught first, because llround has no defined result for it.
std::string Number(double v) {
    if (std::isinf(v)) {
        return "-";
    }
    std::ostringstream s;
    // The tolerance lets a value that is whole except for floating-point noise still print as a
    // whole number.
    if (std::abs(v - std::round(v)) < 1e-9) {
        s << static_cast<int64_t>(std::llround(v));
    } else {
        s.setf(std::ios::fixed);
        s.precision(1);
        s << v;
    }
    return s.str();
}

// Median (the mean of the two middle values for an even count) and range over seeds.
struct Stat {
    // A Stat made from no values reads as "never", so it prints "-" and fails a check in Within.
    double median = kNever;
    double low = kNever;
    double high = kNever;
};

// Takes the values by copy because it sorts them. Infinite entries sort to the end: {12, 15,
// never, never} has 15 and never in the middle, so the median is never, while low stays 12 and
// high is never.
Stat Over(std::vector<double> values) {
    Stat s;
    if (values.empty()) {
        return s;
    }
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    s.low = values.front();
    s.high = values.back();
    if (n % 2 == 1) {
        s.median = values[n / 2];
    } else {
        const double a = values[n / 2 - 1];
        const double b = values[n / 2];
        s.median = std::isinf(a) || std::isinf(b) ? kNever : (a + b) / 2.0;
    }
    return s;
}

// "12" for one seed or equal values, "12[10-15]" for a spread.
std::string Text(const Stat& s, const char* unit = "") {
    std::string text = Number(s.median);
    if (!std::isinf(s.median)) {
        text += unit;
    }
    // Two infinities compare equal, so an event that no seed reached prints a plain "-". If only
    // some seeds reached it, the range shows that: median never, low 12 and high never print as
    // "-[12--]".
    if (s.low != s.high) {
        text += "[" + Number(s.low) + "-" + Number(s.high) + "]";
    }
    return text;
}

using Reports = std::vector<BalanceSeedReport>;

// Calls f once per report. The resulting Stat no longer tells which seed gave which value, so
// figures that belong together, such as a maximum over buildings, have to be combined inside f or
// before calling Over.
Stat Each(const Reports& reports, const std::function<double(const BalanceSeedReport&)>& f) {
    std::vector<double> values;
    values.reserve(reports.size());
    for (const auto& r : reports) {
        values.push_back(f(r));
    }
    return Over(std::move(values));
}

// The day maps hold an entry only for what happened, so a missing id means never. A misspelled id
// looks the same as one that was not reached.
double DayOf(const std::map<std::string, int32_t>& days, const std::string& id) {
    const auto it = days.find(id);
    return it == days.end() ? kNever : it->second;
}

// Level 1 is held from the start and is answered with the first day without consulting dayByLevel.
double LevelDay(const BalanceSeedReport& r, int32_t level) {
    if (level <= 1) {
        return r.firstDay;
    }
    const auto it = r.dayByLevel.find(level);
    return it == r.dayByLevel.end() ? kNever : it->second;
}

// Base level at the end of `day` (the row of the next day); infinite when the run did not get
// that far.
double LevelOnDay(const BalanceSeedReport& r, int32_t day) {
    for (const auto& d : r.days) {
        // A row carries the level from before that day's progress, hence the shift by one: the
        // level at the end of day 5 is read from the row of day 6. A run whose last row is day 5
        // gives infinity here.
        if (d.day == day + 1) {
            return d.level;
        }
    }
    return kNever;
}

// Either condition is enough, so a job of another function that also yields defence output counts
// as defence work.
bool IsDefenceJob(const data::JobDefinition& job) {
    return job.defenseOutput > 0 || job.functionId == "defense";
}

// Share of work time in [fromDay, toDay] spent on the jobs that `pick` selects.
double WorkShare(const ConfigRepository& config, const BalanceSeedReport& r, int32_t fromDay,
                 int32_t toDay, const std::function<bool(const data::JobDefinition&)>& pick) {
    // Both ends of the day range are inclusive. Construction jobs are part of the total. A range
    // without any work gives 0 instead of dividing by zero.
    double picked = 0;
    double total = 0;
    for (const auto& d : r.days) {
        if (d.day < fromDay || d.day > toDay) {
            continue;
        }
        for (size_t j = 0; j < d.jobSeconds.size(); ++j) {
            total += d.jobSeconds[j];
            // jobSeconds runs parallel to config.Jobs(), so a row must not hold more entries than
            // there are jobs. The job is handed over by reference, and some callers recognise one
            // job by comparing addresses; passing a copy here would make their shares 0.
            if (pick(config.Jobs()[j])) {
                picked += d.jobSeconds[j];
            }
        }
    }
    return total > 0 ? picked / total : 0.0;
}

// Share of the late days on which a resource ends at (or near) its capacity, or near zero.
double StoreShare(const BalanceSeedReport& r, size_t resource, bool full) {
    // The share is taken over the rows from kLateFromDay on, not over the days asked for. A run
    // that ended before that day has no such rows and gives 0, for full and empty alike.
    int32_t count = 0;
    int32_t hits = 0;
    for (const auto& d : r.days) {
        if (d.day < kLateFromDay || resource >= d.held.size()) {
            continue;
        }
        ++count;
        // The lower bound of 1 avoids a division by zero: a resource with capacity 0 and nothing
        // held gets share 0 and counts as empty, not as full.
        const double share =
            static_cast<double>(d.held[resource]) / std::max(1, d.capacity[resource]);
        hits += full ? (share >= kFullShare ? 1 : 0) : (share <= kEmptyShare ? 1 : 0);
    }
    return count > 0 ? static_cast<double>(hits) / count : 0.0;
}

// Days on which something new opened: a building, a privilege, a dungeon or its first clear,
// an achievement, a quest of the linear chain.
std::vector<int32_t> GoalDays(const BalanceSeedReport& r) {
    // Collects days with repeats: two buildings finished on the same day give two entries.
    // Activating a privilege is not a goal here, only unlocking it.
    std::vector<int32_t> days;
    for (const auto* m : {&r.buildingDay, &r.privilegeUnlockDay, &r.dungeonUnlockDay,
                          &r.dungeonClearDay, &r.achievementDay}) {
        for (const auto& [id, day] : *m) {
            days.push_back(day);
        }
    }
    int32_t done = 0;
    for (const auto& d : r.days) {
        // Chain quests add at most one entry per day: if the total goes from 3 to 6 on one day,
        // that day is pushed once. This relies on the rows being in day order.
        if (d.linearQuestsDone > done) {
            days.push_back(d.day);
            done = d.linearQuestsDone;
        }
    }
    // LongestGoalGap measures from one entry to the next and needs them ascending.
    std::sort(days.begin(), days.end());
    return days;
}

// Goals up to and including this day are ignored when the gap is measured, so the dense opening
// does not matter. The summary line prints this constant, while the label in PrintTargets spells
// out day 20, so the two have to be changed together.
constexpr int32_t kGoalGapFromDay = 20;
// The late game: from day 100 to day 300 a new goal must come at least every 15 days.
constexpr int32_t kLateGoalFromDay = 100;
constexpr int32_t kLateGoalToDay = 300;

// Longest stretch without a new goal from `fromDay` to the last day played (or `toDay`, when
// that comes first).
double LongestGoalGap(const BalanceSeedReport& r, int32_t* from = nullptr, int32_t* to = nullptr,
                      int32_t fromDay = kGoalGapFromDay,
                      int32_t toDay = std::numeric_limits<int32_t>::max()) {
    // A run that ends on or before fromDay has no stretch to measure and gives 0; *from and *to
    // then keep whatever the caller put there.
    const int32_t last = std::min(r.firstDay + r.daysPlayed, toDay);
    if (last <= fromDay) {
        return 0;
    }
    int32_t previous = fromDay;
    int32_t best = 0;
    // Only a strictly longer stretch replaces the best, so the earliest of equal gaps is reported.
    // Only `from` is tested for null, so callers pass both pointers or neither.
    auto consider = [&](int32_t day) {
        if (day - previous > best) {
            best = day - previous;
            if (from != nullptr) {
                *from = previous;
                *to = day;
            }
        }
        previous = std::max(previous, day);
    };
    for (const int32_t day : GoalDays(r)) {
        if (day > fromDay && day <= last) {
            consider(day);
        }
    }
    // The stretch after the last goal counts too. With fromDay 20, goals on days 24, 24 and 41 and
    // a last day of 50, the gaps are 4, 0, 17 and 9: the result is 17, with *from 24 and *to 41.
    consider(last);
    return best;
}

// Fixes the late window and leaves one parameter, so that it can be handed to Each by name;
// default arguments do not survive the conversion to std::function.
double LateGoalGap(const BalanceSeedReport& r) {
    return LongestGoalGap(r, nullptr, nullptr, kLateGoalFromDay, kLateGoalToDay);
}

// Most quests of the linear chain finished on one day after the opening five days.
double QuestBurst(const BalanceSeedReport& r) {
    int32_t most = 0;
    int32_t done = 0;
    for (const auto& d : r.days) {
        if (d.day > 5) {
            most = std::max(most, d.linearQuestsDone - done);
        }
        // linearQuestsDone is a running total, so it is carried forward on the opening days as
        // well. With 7 done on day 5 and 9 on day 6, day 6 counts 2; without this step it would
        // count all 9.
        done = d.linearQuestsDone;
    }
    return most;
}

// Counts per seed, unlike the "jobs-never-used" line, which lists a job only when no seed ran it.
// The count can therefore be above 0 while that list is empty. Construction jobs are left out of
// both.
double UnusedJobCount(const ConfigRepository& config, const BalanceSeedReport& r) {
    int32_t unused = 0;
    for (size_t j = 0; j < config.Jobs().size(); ++j) {
        if (config.Jobs()[j].isConstruction) {
            continue;
        }
        double seconds = 0;
        for (const auto& d : r.days) {
            seconds += d.jobSeconds[j];
        }
        unused += seconds > 0 ? 0 : 1;
    }
    return unused;
}

std::string Percent(double share) {
    return Number(std::round(share * 1000.0) / 10.0);
}

// Rounds each seed's share to a tenth of a percent before the median is taken, so targets are
// judged on rounded figures: a share of 0.2504 becomes 25 and still passes "at most 25%".
Stat PercentStat(const Reports& reports,
                 const std::function<double(const BalanceSeedReport&)>& share) {
    return Each(reports,
                [&](const BalanceSeedReport& r) { return std::round(share(r) * 1000.0) / 10.0; });
}

// The pointer to member selects which day map of the report is listed, so one function serves
// buildings, privileges, dungeons and achievements. Ids without a day are still printed, as
// "id:-".
std::string DayList(const Reports& reports, const std::vector<std::string>& ids,
                    std::map<std::string, int32_t> BalanceSeedReport::*days) {
    std::string text;
    for (const auto& id : ids) {
        const Stat s =
            Each(reports, [&](const BalanceSeedReport& r) { return DayOf(r.*days, id); });
        text += " " + id + ":" + Text(s);
    }
    return text;
}

// The first four dungeons open in the first two months; every later one between day 60 and 200.
constexpr size_t kEarlyDungeons = 4;
constexpr int32_t kLateDungeonFromDay = 60;
constexpr int32_t kLateDungeonToDay = 200;
// Work shares are judged over the first 300 days.
constexpr int32_t kShareToDay = 300;

// Share of expeditions that ended (a run still under way at the end has no outcome) with their
// loot brought home.
double CompletedShare(const BalanceSeedReport& r) {
    const auto& x = r.exploration;
    // Example: 12 completed, 3 fell, 1 forced retreat and 4 retreated make 20 ended and a share of
    // 0.6. With no ended expedition the result is 0, which misses the 60-85% target.
    const int32_t ended = x.completed + x.fell + x.forcedRetreats + x.brokeOff + x.retreated;
    return ended > 0 ? static_cast<double>(x.completed) / ended : 0.0;
}

// Share of the loot of completed expeditions that the full stores could not take.
double LostToFullStores(const BalanceSeedReport& r) {
    // Example: 200 units staged and 170 granted lose 0.15. The clamp keeps the share at 0 if more
    // was granted than staged.
    const auto& x = r.exploration;
    return x.unitsStaged > 0
               ? static_cast<double>(std::max(0, x.unitsStaged - x.unitsGranted)) / x.unitsStaged
               : 0.0;
}

// Days the base stood after the game was left alone: up to its fall, or to the end of the run
// (then at least that many).
double DaysStoodAlone(const BalanceSeedReport& r) {
    // A day of 0 or less means the game was never left alone. Otherwise, left on day 40 and down
    // for good on day 65 gives 25.
    if (r.leftAloneDay <= 0) {
        return 0;
    }
    const int32_t end = r.stayedDown ? r.stayedDownDay : r.firstDay + r.daysPlayed;
    return std::max(0, end - r.leftAloneDay);
}

// Quests that only wait for the calendar.
bool IsCalendarGate(const data::QuestDefinition& quest) {
    return quest.metric == "survival_days";
}

// One condition of a target line. The text already holds the value and the wish; PrintTarget
// appends the verdict.
struct Part {
    std::string text;
    bool ok = false;
};

// Only the median decides, with both bounds inclusive; the range over seeds is shown but not
// judged, so "14[12-17]" passes 13-16. The test for infinity is needed because some targets have
// no upper bound: with high at kNever, a median of never would otherwise pass.
Part Within(const std::string& label, const Stat& s, double low, double high,
            const std::string& want, const char* unit = "") {
    return {label + " " + Text(s, unit) + " (want " + want + ")",
            !std::isinf(s.median) && s.median >= low && s.median <= high};
}

// The row is met only when every part is. Each part still prints its own "ok" or "no", so a missed
// row shows which condition failed.
void PrintTarget(std::ostream& out, const std::string& row, const std::vector<Part>& parts) {
    bool ok = true;
    std::string text;
    for (const auto& p : parts) {
        ok = ok && p.ok;
        text += (text.empty() ? "" : "; ") + p.text + (p.ok ? " ok" : " no");
    }
    out << "summary target " << row << ' ' << (ok ? "met" : "missed") << ": " << text << '\n';
}

// Median share of work time over days 1-300 of each job and of each function that has jobs
// (construction counts for its function).
struct ShareExtremes {
    // The extremes are picked by median over seeds, so a job that dominates in a single seed does
    // not become the largest.
    std::string job;
    Stat jobShare;
    std::string function;
    Stat functionShare;
};

ShareExtremes WorkShareExtremes(const ConfigRepository& config, const Reports& reports) {
    ShareExtremes x;
    // Starts below any real share, so that even a job with 0% is taken as the first candidate. On
    // a tie the job that comes first in the config stays.
    x.jobShare.median = -1;
    for (const auto& job : config.Jobs()) {
        const Stat s = PercentStat(reports, [&](const BalanceSeedReport& r) {
            return WorkShare(config, r, 1, kShareToDay,
                             [&](const data::JobDefinition& j) { return &j == &job; });
        });
        if (s.median > x.jobShare.median) {
            x.jobShare = s;
            x.job = job.id;
        }
    }
    x.functionShare.median = kNever;
    for (const auto& function : config.Functions()) {
        const bool hasJobs =
            std::any_of(config.Jobs().begin(), config.Jobs().end(),
                        [&](const data::JobDefinition& j) { return j.functionId == function.id; });
        // A function without jobs could only have a share of 0 and would always come out as the
        // smallest.
        if (!hasJobs) {
            continue;
        }
        const Stat s = PercentStat(reports, [&](const BalanceSeedReport& r) {
            return WorkShare(config, r, 1, kShareToDay, [&](const data::JobDefinition& j) {
                return j.functionId == function.id;
            });
        });
        if (x.function.empty() || s.median < x.functionShare.median) {
            x.functionShare = s;
            x.function = function.id;
        }
    }
    return x;
}

// Judges the work mix, expeditions, late goals and the amount of content in the config. The
// content row depends on the config alone and comes out the same for any policy or seed.
void PrintNewTargets(const ConfigRepository& config, const Reports& reports, std::ostream& out) {
    const auto shares = WorkShareExtremes(config, reports);
    PrintTarget(
        out, "work days 1-300",
        {Within("largest job share " + (shares.job.empty() ? "-" : shares.job), shares.jobShare, 0,
                25, "at most 25%", "%"),
         Within("smallest function share " + (shares.function.empty() ? "-" : shares.function),
                shares.functionShare, 3, 100, "at least 3%", "%")});

    PrintTarget(out, "expeditions",
                {Within("completed", PercentStat(reports, CompletedShare), 60, 85, "60-85%", "%"),
                 Within("loot lost to full stores", PercentStat(reports, LostToFullStores), 0, 15,
                        "at most 15%", "%")});

    // Both ends of each window are inclusive, so day 100 counts in the first and in the second.
    // The row is met only if the share holds in all three windows.
    std::vector<Part> defence;
    for (const auto& [from, to] : {std::pair{21, 100}, std::pair{100, 150}, std::pair{151, 300}}) {
        defence.push_back(Within("days " + std::to_string(from) + "-" + std::to_string(to),
                                 PercentStat(reports,
                                             [&, from = from, to = to](const BalanceSeedReport& r) {
                                                 return WorkShare(config, r, from, to,
                                                                  IsDefenceJob);
                                             }),
                                 5, 18, "5-18%", "%"));
    }
    PrintTarget(out, "defence share", defence);

    const auto& dungeons = config.ExplorationDungeons();
    std::vector<Part> late = {Within("longest gap between goals days " +
                                         std::to_string(kLateGoalFromDay) + "-" +
                                         std::to_string(kLateGoalToDay),
                                     Each(reports, LateGoalGap), 0, 15, "at most 15 days")};
    // Adds one part per later dungeon, so a single one that opens too early, too late or never
    // misses the whole row. With four dungeons or fewer only the goal gap is judged.
    for (size_t i = kEarlyDungeons; i < dungeons.size(); ++i) {
        const std::string& id = dungeons[i].id;
        late.push_back(
            Within(id + " unlocked on day",
                   Each(reports,
                        [&](const BalanceSeedReport& r) { return DayOf(r.dungeonUnlockDay, id); }),
                   kLateDungeonFromDay, kLateDungeonToDay,
                   std::to_string(kLateDungeonFromDay) + "-" + std::to_string(kLateDungeonToDay)));
    }
    PrintTarget(out, "day 100-300", late);

    // Wraps a plain number from the config in a Stat with equal ends, so that Within can judge it
    // and no range is printed.
    auto count = [](double n) { return Stat{n, n, n}; };
    // Calendar gates enter the row as a percentage with one decimal: 3 gates among 40 quests give
    // round(75) / 10 = 7.5. A config without quests counts as 0.
    const double gates = static_cast<double>(
        std::count_if(config.Quests().begin(), config.Quests().end(), IsCalendarGate));
    const double quests = static_cast<double>(config.Quests().size());
    int32_t withoutRooms = 0;
    int32_t withoutEvents = 0;
    for (const auto& d : dungeons) {
        // Generic because rooms and events are different types that both name their dungeon by
        // dungeonId.
        const auto own = [&](const auto& items) {
            return std::any_of(items.begin(), items.end(),
                               [&](const auto& item) { return item.dungeonId == d.id; });
        };
        withoutRooms += own(config.ExplorationRooms()) ? 0 : 1;
        withoutEvents += own(config.ExplorationEvents()) ? 0 : 1;
    }
    PrintTarget(
        out, "content",
        {Within("random events", count(static_cast<double>(config.RandomEvents().size())), 40,
                kNever, "at least 40"),
         Within("dungeons", count(static_cast<double>(dungeons.size())), 6, kNever, "at least 6"),
         Within("dungeons without rooms of their own", count(withoutRooms), 0, 0, "0"),
         Within("dungeons without events of their own", count(withoutEvents), 0, 0, "0"),
         Within("calendar-gate quests",
                count(quests > 0 ? std::round(gates * 1000.0 / quests) / 10.0 : 0.0), 0, 20,
                "at most 20%", "%")});

    // The row appears as soon as one seed was set to be left alone, and its label takes the day
    // from the first report. A seed that never got that far contributes 0 days.
    if (std::any_of(reports.begin(), reports.end(),
                    [](const BalanceSeedReport& r) { return r.idleFromDay > 0; })) {
        PrintTarget(
            out, "left alone",
            {Within("days the base stood after day " + std::to_string(reports.front().idleFromDay),
                    Each(reports, DaysStoodAlone), 20, kNever, "at least 20")});
    }
}

// Prints the targets in calendar order. Building ids and limits are written out here, so renaming
// a building in the data without changing them makes its part read "-" and fail.
void PrintTargets(const ConfigRepository& config, const Reports& reports, std::ostream& out) {
    auto built = [&](const std::string& id) {
        return Each(reports, [&](const BalanceSeedReport& r) { return DayOf(r.buildingDay, id); });
    };
    auto levelOn = [&](int32_t day) {
        return Each(reports, [&](const BalanceSeedReport& r) { return LevelOnDay(r, day); });
    };
    auto levelDay = [&](int32_t level) {
        return Each(reports, [&](const BalanceSeedReport& r) { return LevelDay(r, level); });
    };
    // The lower bound of 0 has no effect on real days; a building that was never built fails
    // through the infinity test in Within.
    auto builtBy = [&](const std::string& id, int32_t day) {
        return Within(id, built(id), 0, day, "by day " + std::to_string(day));
    };

    PrintTarget(out, "day 1-5",
                {Within("level on day 5", levelOn(5), 2, 5, "2-5"), builtBy("build_shelter", 5),
                 builtBy("build_planter", 5), builtBy("build_waterstation", 5)});
    PrintTarget(out, "day 10",
                {Within("level on day 10", levelOn(10), 7, 9, "8, give or take 1"),
                 builtBy("build_workshop", 10), builtBy("build_infirmary", 10)});
    PrintTarget(
        out, "day 13-16",
        {builtBy("build_beacon", 16), Within("level 10 on day", levelDay(10), 13, 16, "13-16")});

    // Each seed yields 1 or 0 and the target wants a median of 1, so more than half of the seeds
    // must win: 3 of 4 give 1, while 2 of 4 give 0.5 and fail. A run without any wave counts as 0.
    const Stat wave1Won = Each(reports, [](const BalanceSeedReport& r) {
        return !r.waves.empty() && r.waves.front().won ? 1.0 : 0.0;
    });
    const Stat beaconBeforeWave = Each(reports, [](const BalanceSeedReport& r) {
        const double beacon = DayOf(r.buildingDay, "build_beacon");
        const double wave = r.waves.empty() ? kNever : r.waves.front().day;
        // The beacon must be strictly earlier, so the same day does not count. A run without a
        // wave passes if it built the beacon; with neither, infinity is not less than infinity and
        // it fails.
        return beacon < wave ? 1.0 : 0.0;
    });
    const Stat earlyDefence = PercentStat(reports, [&](const BalanceSeedReport& r) {
        return WorkShare(config, r, 1, 20, IsDefenceJob);
    });
    PrintTarget(out, "day 20",
                {Within("wave 1 won", wave1Won, 1, 1, "1"),
                 Within("beacon before wave 1", beaconBeforeWave, 1, 1, "1"),
                 Within("defence work days 1-20", earlyDefence, 0.1, 10, "0.1-10%", "%"),
                 Within("most chain quests on one day after day 5", Each(reports, QuestBurst), 0, 2,
                        "at most 2")});

    // The latest building is found within each seed before the median is taken. A single missing
    // building makes that seed's value infinite.
    std::vector<double> lastBuilt;
    for (const auto& r : reports) {
        double last = 0;
        for (const auto& b : config.Buildings()) {
            last = std::max(last, DayOf(r.buildingDay, b.id));
        }
        lastBuilt.push_back(last);
    }
    PrintTarget(out, "day 30-35",
                {Within("build_radar", built("build_radar"), 30, 35, "day 30-35"),
                 Within("all buildings by", Over(lastBuilt), 0, 35, "day 35")});

    const auto& dungeons = config.ExplorationDungeons();
    // Picks the last of the early dungeons: index 3 when there are six, index 1 when there are
    // two. The test for an empty list comes first because size() - 1 would wrap around.
    const std::string lastDungeon =
        dungeons.empty() ? "" : dungeons[std::min(dungeons.size(), kEarlyDungeons) - 1].id;
    PrintTarget(out, "day 45-60",
                {Within(lastDungeon.empty() ? "last dungeon" : lastDungeon + " unlocked on day",
                        Each(reports,
                             [&](const BalanceSeedReport& r) {
                                 return DayOf(r.dungeonUnlockDay, lastDungeon);
                             }),
                        45, 60, "45-60"),
                 Within("level 19 on day", levelDay(19), 45, 60, "45-60")});

    // PrintNewTargets judges the same window against 5-18%, so both rows are met only between 10%
    // and 18%.
    const Stat lateDefence = PercentStat(reports, [&](const BalanceSeedReport& r) {
        return WorkShare(config, r, 100, 150, IsDefenceJob);
    });
    PrintTarget(out, "day 100-150",
                {Within("level on day 100", levelOn(100), 25, 30, "25-30"),
                 Within("level on day 150", levelOn(150), 25, 30, "25-30"),
                 Within("longest gap between goals after day 20",
                        Each(reports, [](const BalanceSeedReport& r) { return LongestGoalGap(r); }),
                        0, 30, "at most 30 days"),
                 Within("defence work days 100-150", lateDefence, 10, 100, "at least 10%", "%")});

    // Each seed contributes its own worst store, which may be a different resource from seed to
    // seed. The lines per store in the summary show which one it is.
    const Stat worstFull = PercentStat(reports, [&](const BalanceSeedReport& r) {
        double worst = 0;
        for (size_t i = 0; i < config.Resources().size(); ++i) {
            worst = std::max(worst, StoreShare(r, i, true));
        }
        return worst;
    });
    const Stat worstEmpty = PercentStat(reports, [&](const BalanceSeedReport& r) {
        double worst = 0;
        for (size_t i = 0; i < config.Resources().size(); ++i) {
            worst = std::max(worst, StoreShare(r, i, false));
        }
        return worst;
    });
    // Shares arrive rounded to a tenth, so 49.9 is the highest value below 50: a share of 0.4996
    // becomes 50 and fails. The level on day 300 comes from the row of day 301, so a run that
    // stops earlier fails that part.
    PrintTarget(out, "day 300",
                {Within("level on day 300", levelOn(300), 34, 36, "34-36"),
                 Within("most days any store is full", worstFull, 0, 49.9, "under 50%", "%"),
                 Within("most days any store is empty", worstEmpty, 0, 49.9, "under 50%", "%"),
                 Within("jobs never run",
                        Each(reports,
                             [&](const BalanceSeedReport& r) { return UnusedJobCount(config, r); }),
                        0, 0, "0")});

    PrintNewTargets(config, reports, out);
}

}  // namespace

// Fields that describe the whole run, such as daysAsked and idleFromDay, are read from the first
// report and must be the same in all of them. The reports should be in seed order, because the
// header prints the first and last seed as a range. An empty list prints nothing.
void PrintBalanceSummary(const ConfigRepository& config, const std::string& policy,
                         const Reports& reports, std::ostream& out) {
    if (reports.empty()) {
        return;
    }
    const bool one = reports.size() == 1;
    const auto& first = reports.front();
    const Stat played = Each(reports, [](const BalanceSeedReport& r) { return r.daysPlayed; });
    if (one) {
        out << "summary policy " << policy << " seed " << first.seed << " days " << first.daysPlayed
            << " of " << first.daysAsked << '\n';
    } else {
        out << "summary policy " << policy << " seeds " << first.seed << "-" << reports.back().seed
            << " days " << Text(played) << " of " << first.daysAsked
            << " (medians, [ranges] where seeds differ)\n";
    }

    std::string levels;
    for (int32_t level = 2; level <= kLastReportedLevel; ++level) {
        levels +=
            " " + std::to_string(level) + ":" +
            Text(Each(reports, [&](const BalanceSeedReport& r) { return LevelDay(r, level); }));
    }
    out << "summary level-reached-on-day" << levels << '\n';

    out << "summary falls "
        << Text(Each(reports, [](const BalanceSeedReport& r) { return r.falls; }));
    // The day can be named for a single run; over several seeds only the number of runs that
    // stayed down is given, and nothing when there were none.
    if (one && first.stayedDown) {
        out << " (stayed down on day " << first.stayedDownDay << ")";
    } else if (!one) {
        int32_t down = 0;
        for (const auto& r : reports) {
            down += r.stayedDown ? 1 : 0;
        }
        if (down > 0) {
            out << " (stayed down in " << down << " of " << reports.size() << " seeds)";
        }
    }
    out << '\n';

    // Counts the matching waves within each seed, so the result is a median per run and not a
    // total over all seeds.
    auto count = [&](const std::function<bool(const BalanceWave&)>& pick) {
        return Each(reports, [&](const BalanceSeedReport& r) {
            return static_cast<double>(std::count_if(r.waves.begin(), r.waves.end(), pick));
        });
    };
    out << "summary pirates won " << Text(count([](const BalanceWave& w) { return w.won; }))
        << " lost " << Text(count([](const BalanceWave& w) { return !w.won; })) << '\n';
    out << "summary expeditions completed "
        << Text(Each(reports, [](const BalanceSeedReport& r) { return r.exploration.completed; }))
        << " quests completed "
        << Text(Each(reports, [](const BalanceSeedReport& r) { return r.questsCompleted; }))
        << '\n';

    // Never used / never built in any seed (one seed: in that run).
    std::string unusedJobs;
    for (size_t j = 0; j < config.Jobs().size(); ++j) {
        const auto& job = config.Jobs()[j];
        if (job.isConstruction) {
            continue;
        }
        bool used = false;
        for (const auto& r : reports) {
            for (const auto& d : r.days) {
                used = used || d.jobSeconds[j] > 0;
            }
        }
        // One second of work in one seed is enough to keep a job off this list.
        if (!used) {
            unusedJobs += (unusedJobs.empty() ? "" : ",") + job.id;
        }
    }
    std::string unbuilt;
    for (const auto& building : config.Buildings()) {
        const bool builtSomewhere = std::any_of(reports.begin(), reports.end(), [&](const auto& r) {
            return r.buildingDay.contains(building.id);
        });
        if (!builtSomewhere) {
            unbuilt += (unbuilt.empty() ? "" : ",") + building.id;
        }
    }
    out << "summary jobs-never-used " << (unusedJobs.empty() ? "-" : unusedJobs) << '\n';
    out << "summary buildings-never-built " << (unbuilt.empty() ? "-" : unbuilt) << '\n';

    std::vector<std::string> ids;
    for (const auto& b : config.Buildings()) {
        ids.push_back(b.id);
    }
    out << "summary built-on-day" << DayList(reports, ids, &BalanceSeedReport::buildingDay) << '\n';
    ids.clear();
    for (const auto& p : config.Privileges()) {
        ids.push_back(p.id);
    }
    out << "summary privilege-unlocked-on-day"
        << DayList(reports, ids, &BalanceSeedReport::privilegeUnlockDay) << '\n';
    out << "summary privilege-activated-on-day"
        << DayList(reports, ids, &BalanceSeedReport::privilegeActiveDay) << '\n';
    ids.clear();
    for (const auto& d : config.ExplorationDungeons()) {
        ids.push_back(d.id);
    }
    out << "summary dungeon-unlocked-on-day"
        << DayList(reports, ids, &BalanceSeedReport::dungeonUnlockDay) << '\n';
    out << "summary dungeon-first-cleared-on-day"
        << DayList(reports, ids, &BalanceSeedReport::dungeonClearDay) << '\n';
    ids.clear();
    for (const auto& a : config.Achievements()) {
        ids.push_back(a.id);
    }
    out << "summary achievement-on-day" << DayList(reports, ids, &BalanceSeedReport::achievementDay)
        << '\n';

    std::string levelOn;
    for (const int32_t day : {5, 10, 20, 30, 50, 75, 100, 150, 200, 250, 300}) {
        // Compares with the days asked for, not the days played, so a run that ended early still
        // gets its columns, as "-". The break needs the days in ascending order.
        if (day > first.firstDay + first.daysAsked) {
            break;
        }
        levelOn +=
            " " + std::to_string(day) + ":" +
            Text(Each(reports, [&](const BalanceSeedReport& r) { return LevelOnDay(r, day); }));
    }
    out << "summary level-on-day" << levelOn << '\n';

    // Defence against strength, wave by wave.
    size_t waves = 0;
    // Seeds may have met different numbers of waves; the table runs to the longest.
    for (const auto& r : reports) {
        waves = std::max(waves, r.waves.size());
    }
    for (size_t w = 0; w < waves; ++w) {
        std::vector<double> day;
        std::vector<double> strength;
        std::vector<double> defense;
        int32_t won = 0;
        int32_t fought = 0;
        for (const auto& r : reports) {
            // A seed that ended before this wave is left out instead of counted as a loss, so the
            // medians and "won 3 of 4" cover only the seeds that fought it, even if five were run.
            if (w < r.waves.size()) {
                day.push_back(r.waves[w].day);
                strength.push_back(r.waves[w].strength);
                defense.push_back(r.waves[w].defense);
                won += r.waves[w].won ? 1 : 0;
                ++fought;
            }
        }
        out << "summary wave " << (w + 1) << " day " << Text(Over(day)) << " strength "
            << Text(Over(strength)) << " defense " << Text(Over(defense));
        if (one) {
            out << (won > 0 ? " won" : " lost") << '\n';
        } else {
            out << " won " << won << " of " << fought << '\n';
        }
    }

    // Share of work time per job, the largest first; jobs that never ran are listed above.
    std::vector<std::pair<double, std::string>> shares;
    for (size_t j = 0; j < config.Jobs().size(); ++j) {
        const Stat s = PercentStat(reports, [&](const BalanceSeedReport& r) {
            return WorkShare(
                config, r, 0, std::numeric_limits<int32_t>::max(),
                [&](const data::JobDefinition& job) { return &job == &config.Jobs()[j]; });
        });
        // Tests the highest seed and not the median, so a job used in a minority of seeds is still
        // listed with a median of 0%. A job whose share rounds to 0 everywhere, such as 0.0004,
        // appears neither here nor among the unused jobs.
        if (s.high > 0) {
            shares.emplace_back(s.median, config.Jobs()[j].id + ":" + Text(s, "%"));
        }
    }
    // The stable sort keeps jobs with equal medians in config order, so the output of two runs can
    // be compared line by line.
    std::stable_sort(shares.begin(), shares.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    out << "summary job-time-share";
    for (const auto& [share, text] : shares) {
        out << ' ' << text;
    }
    out << '\n';
    out << "summary defense-work-share";
    for (const auto& [from, to] :
         {std::pair{1, 20}, std::pair{21, 100}, std::pair{100, 150}, std::pair{151, 300}}) {
        out << " days-" << from << "-" << to << ":"
            << Text(PercentStat(reports,
                                [&, from = from, to = to](const BalanceSeedReport& r) {
                                    return WorkShare(config, r, from, to, IsDefenceJob);
                                }),
                    "%");
    }
    out << '\n';

    for (size_t i = 0; i < config.Resources().size(); ++i) {
        out << "summary store " << config.Resources()[i].id << " full-days "
            << Text(PercentStat(reports,
                                [&](const BalanceSeedReport& r) { return StoreShare(r, i, true); }),
                    "%")
            << " empty-days "
            << Text(
                   PercentStat(reports,
                               [&](const BalanceSeedReport& r) { return StoreShare(r, i, false); }),
                   "%")
            << " (from day " << kLateFromDay << "; full at " << Percent(kFullShare)
            << "% of capacity, empty at " << Percent(kEmptyShare) << "%)\n";
    }

    // Takes the counter as a pointer to member, so each expedition figure gets its own median and
    // range. The printed medians need not add up to the started count.
    auto e = [&](int32_t BalanceExploration::*field) {
        return Text(
            Each(reports, [&](const BalanceSeedReport& r) { return r.exploration.*field; }));
    };
    const Stat lost = PercentStat(reports, LostToFullStores);
    out << "summary exploration started " << e(&BalanceExploration::started) << " completed "
        << e(&BalanceExploration::completed) << " fell " << e(&BalanceExploration::fell)
        << " forced-retreat " << e(&BalanceExploration::forcedRetreats) << " broke-off "
        << e(&BalanceExploration::brokeOff) << " retreated " << e(&BalanceExploration::retreated)
        << " units-staged " << e(&BalanceExploration::unitsStaged) << " units-granted "
        << e(&BalanceExploration::unitsGranted) << " lost-to-full-stores " << Text(lost, "%")
        << '\n';

    out << "summary goals longest-gap-after-day-" << kGoalGapFromDay << " "
        << Text(Each(reports, [](const BalanceSeedReport& r) { return LongestGoalGap(r); }));
    // Start and end days are named only for a single run, since the longest gaps of several seeds
    // lie in different places. They are filled in only when the gap is above 0, hence the test.
    if (one) {
        int32_t from = 0;
        int32_t to = 0;
        if (LongestGoalGap(first, &from, &to) > 0) {
            out << " (days " << from << "-" << to << ")";
        }
    }
    out << " after-day-100 "
        << Text(Each(reports,
                     [](const BalanceSeedReport& r) {
                         // Counts goal entries, not distinct days, so two openings on the same day
                         // add 2. Day 100 itself is excluded, as it is in the gap measured from
                         // that day.
                         const auto days = GoalDays(r);
                         return static_cast<double>(std::count_if(
                             days.begin(), days.end(), [](int32_t d) { return d > 100; }));
                     }))
        << " most-chain-quests-on-one-day " << Text(Each(reports, QuestBurst))
        << " longest-gap-days-" << kLateGoalFromDay << "-" << kLateGoalToDay << " "
        << Text(Each(reports, LateGoalGap));
    if (one) {
        int32_t from = 0;
        int32_t to = 0;
        if (LongestGoalGap(first, &from, &to, kLateGoalFromDay, kLateGoalToDay) > 0) {
            out << " (days " << from << "-" << to << ")";
        }
    }
    out << '\n';
    if (first.idleFromDay > 0) {
        out << "summary left-alone on-day "
            << Text(Each(reports,
                         [](const BalanceSeedReport& r) {
                             // A run that ended before it was left alone shows as never here,
                             // while its stood-days are 0.
                             return r.leftAloneDay > 0 ? r.leftAloneDay : kNever;
                         }))
            << " stood-days " << Text(Each(reports, DaysStoodAlone)) << '\n';
    }

    PrintTargets(config, reports, out);
}

}  // namespace kelpmoor::tools
