// Quests: the linear chain, the endless repeatable cycle, completion, and the game metrics.
#include "kelpmoor/runtime/systems/GameplayRuntime.h"

#include "kelpmoor/runtime/systems/RuntimeMath.h"
#include "kelpmoor/util/Numbers.h"

#include <fmt/format.h>

#include <algorithm>

namespace kelpmoor::runtime::systems {

namespace {

// Serves one current quest at a time, chosen by the 1-based state_.questIndex: first the
// configured chain, then quests generated without end from the index. An action quest is met when
// a game metric reaches its target, an order quest by handing over resources.
// TryCompleteCurrentQuestOnce takes the cost, grants the experience and moves the index on;
// claiming and automatic completion both go through it. The other methods read the same quest and
// metrics to build progress, hints and panel texts.
constexpr const char* kActionQuest = "action";
constexpr const char* kOrderQuest = "order";

data::QuestDefinition ActionQuest(std::string id, std::string name, std::string description,
                                  std::string metric, std::string metricId, int32_t target,
                                  int32_t exp) {
    data::QuestDefinition q;
    q.id = std::move(id);
    q.name = std::move(name);
    q.description = std::move(description);
    q.type = kActionQuest;
    q.metric = std::move(metric);
    q.metricId = std::move(metricId);
    q.targetValue = target;
    q.baseExpReward = exp;
    return q;
}

data::QuestDefinition OrderQuest(std::string id, std::string name, std::string description,
                                 std::vector<data::ResourceAmount> cost, int32_t exp) {
    data::QuestDefinition q;
    q.id = std::move(id);
    q.name = std::move(name);
    q.description = std::move(description);
    q.type = kOrderQuest;
    // Order quests are judged by their cost alone, so target and metric play no part.
    q.targetValue = 0;
    q.baseExpReward = exp;
    q.cost = std::move(cost);
    return q;
}

// a·c + b, saturating: the cycle number grows without bound.
int32_t Grow(int32_t a, int32_t c, int32_t b) {
    return util::AddSaturating(util::MulSaturating(a, c), b);
}

}  // namespace

bool GameplayRuntime::IsRepeatableQuestIndex(int32_t questIndex) const {
    // The index is 1-based: with 10 quests in the chain, 10 is the last of them and 11 the first
    // repeatable one.
    const int32_t linear = static_cast<int32_t>(quests_.size());
    return linear > 0 && questIndex > linear;
}

std::optional<data::QuestDefinition> GameplayRuntime::BuildRepeatableQuest(int32_t repeatIndex) {
    if (repeatIndex < 0) {
        return std::nullopt;
    }
    // The quest depends on repeatIndex alone, so it can be rebuilt on each call. The quotient is
    // the round, which raises targets and rewards, and the remainder picks the template.
    const int32_t c = repeatIndex / RepeatableQuestTemplateCount;
    const int32_t slot = repeatIndex % RepeatableQuestTemplateCount;
    switch (slot) {
        case 0: {
            // Targets rise by a fixed step per round: round 0 asks for 30 jobs and pays 12, round
            // 2 asks for 60 and pays 16. The target is compared with the counter as it stands, not
            // with the gain since the quest began.
            const int32_t target = Grow(15, c, 30);
            return ActionQuest(fmt::format("rq_salvage_{}", repeatIndex), "循环任务：持续打捞",
                               fmt::format("完成 {} 次打捞工作", target), "counter", "salvage_jobs",
                               target, Grow(2, c, 12));
        }
        case 1: {
            const int32_t target = Grow(25, c, 120);
            return ActionQuest(fmt::format("rq_defense_{}", repeatIndex), "循环任务：巩固防线",
                               fmt::format("使防御值达到 {}", target), "defense_value", "", target,
                               Grow(2, c, 14));
        }
        case 2: {
            const int32_t food = Grow(4, c, 24);
            const int32_t water = Grow(4, c, 24);
            return OrderQuest(fmt::format("rq_supplies_{}", repeatIndex), "循环任务：储备物资",
                              fmt::format("提交 {} 份食物和 {} 份淡水", food, water),
                              {{"food", food}, {"water", water}}, Grow(2, c, 14));
        }
        case 3: {
            const int32_t target = Grow(1, c, 2);
            return ActionQuest(fmt::format("rq_pirate_{}", repeatIndex), "循环任务：击退海盗",
                               fmt::format("赢得 {} 次海盗战斗", target), "counter",
                               "pirate_victories", target, Grow(3, c, 16));
        }
        case 4: {
            const int32_t target = Grow(6, c, 18);
            return ActionQuest(fmt::format("rq_growth_{}", repeatIndex), "循环任务：扩建维护",
                               fmt::format("完成 {} 次扩建工作", target), "counter", "expand_jobs",
                               target, Grow(2, c, 15));
        }
        default: {
            const int32_t wood = Grow(3, c, 18);
            const int32_t plastic = Grow(2, c, 10);
            const int32_t metal = Grow(2, c, 6);
            return OrderQuest(
                fmt::format("rq_materials_{}", repeatIndex), "循环任务：材料统筹",
                fmt::format("提交 {} 份木材、{} 份塑料和 {} 份金属", wood, plastic, metal),
                {{"wood", wood}, {"plastic", plastic}, {"metal", metal}}, Grow(2, c, 16));
        }
    }
}

bool GameplayRuntime::TryGetCurrentQuest(data::QuestDefinition& quest) const {
    // An index of 0 or less is repaired in state_ even though the method is const, so callers can
    // rely on at least 1 afterwards.
    if (state_.questIndex <= 0) {
        state_.questIndex = 1;
    }
    // With 10 quests in the chain, questIndex 13 becomes 12 here and asks for repeat number 2. The
    // caller gets its own quest object, which stays valid when the index moves on.
    const int32_t index = state_.questIndex - 1;
    const int32_t linear = static_cast<int32_t>(quests_.size());
    if (index < linear) {
        quest = quests_[static_cast<size_t>(index)];
        return true;
    }
    std::optional<data::QuestDefinition> repeatable = BuildRepeatableQuest(index - linear);
    if (!repeatable) {
        return false;
    }
    quest = std::move(*repeatable);
    return true;
}

bool GameplayRuntime::HasCurrentQuest() const {
    data::QuestDefinition quest;
    return TryGetCurrentQuest(quest);
}

int32_t GameplayRuntime::GetMetricValue(const std::string& metric,
                                        const std::string& metricId) const {
    // metricId matters only for function_level, resource_amount and counter; the other metrics
    // ignore it.
    if (metric == "function_level") {
        return GetFunctionLevel(metricId);
    }
    if (metric == "base_level") {
        return state_.baseLevel;
    }
    if (metric == "survival_days") {
        return state_.survivalDays;
    }
    if (metric == "population") {
        return state_.population;
    }
    if (metric == "defense_value") {
        return state_.defenseValue;
    }
    if (metric == "resource_amount") {
        return GetResourceValue(metricId);
    }
    if (metric == "counter") {
        return GetCounter(metricId);
    }
    if (metric == "built_buildings") {
        return GetBuiltBuildingCount();
    }
    if (metric == "distinct_event_seen") {
        return GetDistinctEventSeenCount();
    }
    if (metric == "distinct_dungeon_cleared") {
        return GetDistinctDungeonClearedCount();
    }
    if (metric == "unlocked_dungeons") {
        return static_cast<int32_t>(GetUnlockedDungeons().size());
    }
    // An unknown metric reads as 0, so an action quest that names one stays open if its target is
    // positive.
    return 0;
}

int32_t GameplayRuntime::GetQuestBaseExpReward(const data::QuestDefinition* quest) const {
    if (quest == nullptr || quest->baseExpReward <= 0) {
        return 0;
    }
    // Rounded twice, first after the achievement bonus and then after the buff: a base of 20 with
    // a bonus of 0.1 gives 22, and a multiplier of 2 makes it 44. Both steps pay at least 1, while
    // a quest without a reward stays at 0.
    const int32_t value = util::RoundToInt((1.0f + GetAchievementBonuses().expBonus) *
                                           static_cast<float>(quest->baseExpReward));
    if (GetExpBuffRemainingSeconds() <= 0) {
        return std::max(1, value);
    }
    return std::max(
        1, util::RoundToInt(GetExpBuffMultiplier() * static_cast<float>(std::max(1, value))));
}

bool GameplayRuntime::CanClaimCurrentQuest() const {
    data::QuestDefinition quest;
    if (!TryGetCurrentQuest(quest)) {
        return false;
    }
    // Must agree with the tests in TryCompleteCurrentQuestOnce, or the button would offer a claim
    // that is then refused.
    if (quest.type == kOrderQuest) {
        return HasEnoughResources(quest.cost);
    }
    return GetMetricValue(quest.metric, quest.metricId) >= quest.targetValue;
}

bool GameplayRuntime::TryCompleteCurrentQuestOnce(std::string& feedback) {
    feedback.clear();
    data::QuestDefinition quest;
    if (!TryGetCurrentQuest(quest)) {
        return false;
    }
    if (quest.type == kOrderQuest) {
        // The check has to come before the deduction, because ConsumeResources takes what it finds
        // and does not refuse.
        if (!HasEnoughResources(quest.cost)) {
            feedback = quest.name + ": 资源不足，需要 " + FormatResourceList(quest.cost);
            return false;
        }
        ConsumeResources(quest.cost);
    } else if (GetMetricValue(quest.metric, quest.metricId) < quest.targetValue) {
        feedback = quest.name + ": 尚未完成，" + GetQuestProgressText(&quest);
        return false;
    }
    const int32_t exp = GetQuestBaseExpReward(&quest);
    AddBaseExp(exp);
    // Saturates, since the repeatable quests let the index grow without end.
    state_.questIndex = util::AddSaturating(state_.questIndex, 1);
    feedback = fmt::format("任务完成: {}，基地经验 +{}", quest.name, exp);
    RaiseFeedback(feedback);
    return true;
}

bool GameplayRuntime::TryClaimCurrentQuest(std::string& feedback) {
    return TryCompleteCurrentQuestOnce(feedback);
}

bool GameplayRuntime::TryAutoCompleteQuest(std::string& feedback) {
    feedback.clear();
    if (state_.questIndex <= 0) {
        state_.questIndex = 1;
    }
    data::QuestDefinition quest;
    // Order quests, which take resources, are not completed here; they wait for a claim. A call
    // that begins in the endless cycle completes one quest at most.
    if (IsRepeatableQuestIndex(state_.questIndex)) {
        std::string message;
        if (TryGetCurrentQuest(quest) && quest.type == kActionQuest &&
            TryCompleteCurrentQuestOnce(message)) {
            feedback = message;
            return true;
        }
        return false;
    }
    const int32_t startIndex = state_.questIndex;
    // Completing an action quest uses nothing up, so a metric may already satisfy the next one;
    // the loop runs on until an order quest or an unmet target. feedback keeps the last message
    // only, but each completion has raised its own.
    while (TryGetCurrentQuest(quest) && quest.type == kActionQuest) {
        std::string message;
        if (!TryCompleteCurrentQuestOnce(message)) {
            break;
        }
        feedback = message;
    }
    return state_.questIndex != startIndex;
}

// ---- Texts ----

std::string GameplayRuntime::GetQuestProgressText(const data::QuestDefinition* quest) const {
    if (quest == nullptr) {
        return "";
    }
    if (quest->type == kOrderQuest) {
        return FormatResourceProgress(quest->cost);
    }
    const int32_t value = GetMetricValue(quest->metric, quest->metricId);
    // The value is capped at the target, so 40 of 30 reads as 30/30.
    return fmt::format("{}/{}  {}", std::min(value, quest->targetValue), quest->targetValue,
                       quest->description);
}

bool GameplayRuntime::TryGetCurrentQuestProgress(int32_t& value, int32_t& target) const {
    value = 0;
    target = 0;
    data::QuestDefinition quest;
    if (!TryGetCurrentQuest(quest)) {
        return false;
    }
    if (quest.type == kOrderQuest) {
        // Progress is summed over units, each resource capped at its own amount so that a surplus
        // of one cannot stand in for another: with 24 food and 24 water asked, 30 and 10 held give
        // 34 of 48.
        for (const data::ResourceAmount& cost : quest.cost) {
            const int32_t asked = std::max(cost.amount, 0);
            value =
                util::AddSaturating(value, std::clamp(GetResourceValue(cost.resourceId), 0, asked));
            target = util::AddSaturating(target, asked);
        }
        return true;
    }
    // std::clamp needs an upper bound that is not below the lower one, hence the floor of 0 on the
    // target.
    target = std::max(quest.targetValue, 0);
    value = std::clamp(GetMetricValue(quest.metric, quest.metricId), 0, target);
    return true;
}

namespace {

// The function whose jobs make a resource: the first job in the content that yields it.
std::string ProducerOf(const services::ConfigRepository& config, const std::string& resourceId) {
    // Content order decides when several functions yield the resource. An empty result means no
    // job makes it.
    for (const data::JobDefinition& job : config.Jobs()) {
        for (const data::ResourceAmount& out : job.output) {
            if (out.resourceId == resourceId && out.amount > 0) {
                return job.functionId;
            }
        }
    }
    return {};
}

}  // namespace

std::string GameplayRuntime::GetCurrentQuestFunctionId() const {
    data::QuestDefinition quest;
    if (!TryGetCurrentQuest(quest)) {
        return {};
    }
    if (quest.type == kOrderQuest) {
        // The first resource still short decides, so the hint moves on as each one is filled; with
        // all in stock there is nothing to point at.
        for (const data::ResourceAmount& cost : quest.cost) {
            if (GetResourceValue(cost.resourceId) < cost.amount) {
                return ProducerOf(config_, cost.resourceId);
            }
        }
        return {};
    }
    const std::string& id = quest.metricId;
    if (quest.metric == "function_level") {
        return id;
    }
    if (quest.metric == "resource_amount") {
        return ProducerOf(config_, id);
    }
    if (quest.metric == "counter") {
        // Job counters are named after their function: salvage_jobs loses the 5 characters of
        // _jobs and becomes salvage.
        if (id.ends_with("_jobs")) {
            return id.substr(0, id.size() - 5);
        }
        if (id == "explore_runs" || id.starts_with("dungeon_cleared")) {
            return "explore";
        }
        return id == "pirate_victories" ? "defense" : std::string();
    }
    if (quest.metric == "built_buildings") {
        return "expand";
    }
    if (quest.metric == "defense_value") {
        return "defense";
    }
    if (quest.metric == "unlocked_dungeons" || quest.metric == "distinct_dungeon_cleared") {
        return "explore";
    }
    // Metrics not tied to a function here, such as survival_days, give an empty id.
    return {};
}

std::string GameplayRuntime::GetCurrentQuestSummary() const {
    const int32_t linear = static_cast<int32_t>(quests_.size());
    if (linear == 0) {
        return "任务系统未配置";
    }
    data::QuestDefinition quest;
    if (!TryGetCurrentQuest(quest)) {
        return fmt::format("任务已完成 {}/{}", linear, linear);
    }
    if (IsRepeatableQuestIndex(state_.questIndex)) {
        // Repeats are numbered from 1: index 13 after a chain of 10 is shown as 3.
        return fmt::format("循环任务 {}\n{}\n{}", std::max(0, state_.questIndex - linear),
                           quest.name, GetQuestProgressText(&quest));
    }
    return fmt::format("任务 {}/{}\n{}\n{}", state_.questIndex, linear, quest.name,
                       GetQuestProgressText(&quest));
}

std::string GameplayRuntime::GetCurrentQuestRequirementText() const {
    if (quests_.empty()) {
        return "任务系统未配置";
    }
    data::QuestDefinition quest;
    if (!TryGetCurrentQuest(quest)) {
        return "任务全部完成！";
    }
    return quest.description.empty() ? quest.name : quest.description;
}

std::string GameplayRuntime::GetQuestPanelRewardText(const data::QuestDefinition* quest) const {
    const int32_t exp = GetQuestBaseExpReward(quest);
    // 0 means there is no quest or no reward, since a positive base reward pays at least 1.
    return exp == 0 ? "无" : fmt::format("基地经验 +{}", exp);
}

std::string GameplayRuntime::GetCurrentQuestRewardText() const {
    if (quests_.empty()) {
        return "无";
    }
    data::QuestDefinition quest;
    if (!TryGetCurrentQuest(quest)) {
        return "无";
    }
    return GetQuestPanelRewardText(&quest);
}

std::string GameplayRuntime::GetCurrentQuestPanelBody() const {
    const std::string requirement = GetCurrentQuestRequirementText();
    const std::string reward = GetCurrentQuestRewardText();
    return reward.empty() ? requirement : requirement + "\n" + reward;
}

std::string GameplayRuntime::GetCurrentQuestButtonText() const {
    if (!HasCurrentQuest()) {
        return "已完成";
    }
    return CanClaimCurrentQuest() ? "提交" : "进行中";
}

}  // namespace kelpmoor::runtime::systems
