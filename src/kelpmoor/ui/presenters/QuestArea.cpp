// The quest box: the current quest, its requirement, its reward and the claim button, which is
// coloured and tappable only when the quest can be claimed; its count and bar, and the way to
// the function the quest is worked in.
#include <string>

#include <fmt/format.h>

#include "engine/core/Node.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/ui/presenters/QuestArea.h"
#include "kelpmoor/ui/views/UiBuild.h"

namespace kelpmoor::ui::presenters {

namespace {

// Walks up the parent chain starting at the node itself, so a node counts as inside itself, and a
// null node is inside nothing.
bool IsInside(const engine::Node* node, const engine::Node* ancestor) {
    for (const engine::Node* n = node; n; n = n->Parent()) {
        if (n == ancestor) {
            return true;
        }
    }
    return false;
}

// The small quest box of the code-built layout: title, requirement and a claim button; the
// body carries the reward.
engine::Node* BuildQuestBox(engine::Node& hud) {
    namespace build = views::build;
    // The box is built only from widgets whose names CacheQuestPanel looks up, so a renamed child
    // here would no longer be found there.
    engine::Node* box =
        build::CreatePanel(hud, "QuestPanel", build::Anchored({0.64f, 0.73f}, {0.84f, 0.815f}),
                           engine::Color{0.071f, 0.165f, 0.227f, 0.714f})
            ->GetNode();
    build::LabelStyle title;
    title.fontSize = 20;
    title.bold = true;
    title.alignment = engine::ui::TextAnchor::UpperLeft;
    title.color = engine::Color{0.941f, 0.965f, 0.957f, 1.0f};
    build::CreateLabel(*box, "QuestTitleText",
                       build::Offset({0, 0.62f}, {1, 1}, {12, 0}, {-12, -6}), "当前任务", title);
    build::LabelStyle body;
    body.fontSize = 16;
    body.alignment = engine::ui::TextAnchor::UpperLeft;
    body.color = engine::Color{0.776f, 0.831f, 0.878f, 1.0f};
    // The bottom inset of 44 keeps the body text above the claim button, whose top edge is at 40.
    build::CreateLabel(*box, "QuestBodyText", build::Offset({0, 0}, {1, 0.62f}, {12, 44}, {-12, 0}),
                       "", body);
    // Both anchors sit on the same corner, so the offsets alone give the size: -106 to -14 is 92
    // wide, and 12 to 40 is 28 high.
    engine::ui::Image* claim = build::CreatePanel(
        *box, "ClaimButton", build::Offset({1, 0}, {1, 0}, {-106, 12}, {-14, 40}),
        engine::Color{0.769f, 0.494f, 0.216f, 1.0f});
    claim->raycastTarget = true;
    build::LabelStyle caption;
    caption.fontSize = 15;
    caption.bold = true;
    build::CreateLabel(*claim->GetNode(), "Text", build::Stretched(), "提交", caption);
    return box;
}

}  // namespace

// Looks up the quest widgets again and may build the box when the HUD has none. Everything is
// cleared first, so a widget missing from the current HUD stays null instead of pointing at one
// from an earlier pass. The reward label is searched for last, because the search has to rule out
// the labels already found.
void QuestArea::CacheQuestPanel() {
    engine::Node* box = engine::ui::FindWidget(hud_.Root(), "QuestPanel");
    questPanelTitleText_.text = nullptr;
    questPanelBodyText_.text = nullptr;
    questPanelRewardText_.text = nullptr;
    questPanelClaimButton_ = nullptr;
    questPanelClaimButtonText_.text = nullptr;
    questBoxButton_ = nullptr;
    questProgressText_.text = nullptr;
    questGoText_.text = nullptr;
    questProgressFill_ = nullptr;
    questBadge_ = nullptr;
    // With keepPrefabWidgetLayout set, no box is added, and a HUD without one goes on with just
    // the body text, if it has that.
    if (!box && !hud_.settings.keepPrefabWidgetLayout) {
        box = BuildQuestBox(*hud_.Root());
    }
    if (!box) {
        // An older HUD without the box may still carry its body text.
        questPanelBodyText_.text = engine::ui::FindWidgetComponent<engine::ui::Text>(
            hud_.Root(), "QuestPanel/QuestBodyText");
        return;
    }
    questPanelTitleText_.text =
        engine::ui::FindWidgetComponent<engine::ui::Text>(box, "QuestTitleText");
    questPanelBodyText_.text =
        engine::ui::FindWidgetComponent<engine::ui::Text>(box, "QuestBodyText");
    // Only a box authored as a button goes anywhere: a plain box stays a plain box.
    questBoxButton_ = box->GetComponent<engine::ui::Button>();
    questProgressText_.text =
        engine::ui::FindWidgetComponent<engine::ui::Text>(box, "QuestProgressText");
    questGoText_.text = engine::ui::FindWidgetComponent<engine::ui::Text>(box, "QuestGoText");
    questBadge_ = engine::ui::FindChild(box, "Badge");
    questProgressFill_ =
        engine::ui::FindWidgetComponent<engine::ui::Image>(box, "QuestProgressBar/Fill");
    engine::Node* claim = engine::ui::FindWidget(box, "ClaimButton");
    questPanelClaimButton_ = engine::ui::EnsureTintButton(claim);
    if (engine::Node* caption = engine::ui::FindChild(claim, "Text")) {
        questPanelClaimButtonText_.text = caption->GetComponent<engine::ui::Text>();
    }

    // A label already used for something else must not become the reward label, or
    // RefreshQuestPanel would write two texts into it. Text inside the claim button is ruled out
    // too, since its caption may contain a word the content search below looks for.
    const auto candidate = [&](engine::ui::Text* text) {
        return text && text != questPanelTitleText_.text.Get() &&
               text != questPanelBodyText_.text.Get() && text != questProgressText_.text.Get() &&
               text != questGoText_.text.Get() && !(claim && IsInside(text->GetNode(), claim));
    };
    // Known names are tried in this order and the first usable label wins, before any guess is
    // made from label contents.
    for (const char* name : {"QuestRewardText", "QuestReward", "RewardText", "TaskRewardText",
                             "QuestRewardLabel", "QuestExpText", "QuestBaseExpText"}) {
        auto* text = engine::ui::FindWidgetComponent<engine::ui::Text>(box, name);
        if (candidate(text)) {
            questPanelRewardText_.text = text;
            return;
        }
    }
    // With no known name found, the text a label currently shows decides: the first candidate that
    // mentions a reward is taken. If none does, the reward label stays null and the body text has
    // to cover the reward.
    for (engine::ui::Text* text : box->GetComponentsInChildren<engine::ui::Text>(true)) {
        if (candidate(text) && (text->text.find("基地经验") != std::string::npos ||
                                text->text.find("任务奖励") != std::string::npos ||
                                text->text.find("奖励") != std::string::npos)) {
            questPanelRewardText_.text = text;
            return;
        }
    }
}

// Binds the pointers cached by CacheQuestPanel, so it has to run after it, and again whenever the
// widgets are cached anew.
void QuestArea::WireClaimButton() {
    engine::ui::BindClick(questPanelClaimButton_.Get(), [this] { HandleQuestClaim(); });
    engine::ui::BindClick(questBoxButton_.Get(), [this] { HandleQuestBoxTapped(); });
}

void QuestArea::RefreshQuestPanel() {
    questPanelTitleText_.SetText("当前任务");
    // With a separate reward label the body shows the requirement alone; without one it takes the
    // fuller panel text, so the reward is not lost.
    questPanelBodyText_.SetText(questPanelRewardText_
                                    ? hud_.gameplay->GetCurrentQuestRequirementText()
                                    : hud_.gameplay->GetCurrentQuestPanelBody());
    questPanelRewardText_.SetText(hud_.gameplay->GetCurrentQuestRewardText());
    // This one value drives the button, its colours, the badge, the bar of an uncounted quest and
    // the go hint, so they cannot disagree within a refresh.
    const bool ready = hud_.gameplay->HasCurrentQuest() && hud_.gameplay->CanClaimCurrentQuest();
    if (auto* button = questPanelClaimButton_.Get()) {
        button->interactable = ready;
        if (auto* image = button->GetNode()->GetComponent<engine::ui::Image>()) {
            const engine::Color color = ready ? engine::Color::FromBytes(50, 140, 220, 255)
                                              : engine::Color::FromBytes(80, 80, 100, 160);
            // Colour, fill and badge are written only when they differ, so a refresh with nothing
            // new leaves those widgets untouched.
            if (!(image->color == color)) {
                image->color = color;
            }
        }
    }
    int32_t value = 0;
    int32_t target = 0;
    // A target of zero or less counts as no count, which also keeps the division below from
    // dividing by zero.
    const bool counted = hud_.gameplay->TryGetCurrentQuestProgress(value, target) && target > 0;
    questProgressText_.SetText(counted ? fmt::format("{}/{}", value, target) : std::string());
    if (auto* fill = questProgressFill_.Get()) {
        // Progress of 3 out of 10 shows "3/10" and fills 0.3 of the bar. A quest without a count
        // shows no numbers, and its bar is either empty or, once claimable, full.
        const float ratio = counted ? static_cast<float>(value) / static_cast<float>(target)
                                    : (ready ? 1.0f : 0.0f);
        if (fill->fillAmount != ratio) {
            fill->fillAmount = ratio;
        }
    }
    // The hint appears only if a tap would lead somewhere: the quest is not yet claimable, the box
    // is a button and the quest names a function.
    const bool goes =
        !ready && questBoxButton_ && !hud_.gameplay->GetCurrentQuestFunctionId().empty();
    questGoText_.SetText(goes ? "前往 ›" : "");
    if (engine::Node* badge = questBadge_.Get(); badge && badge->ActiveSelf() != ready) {
        badge->SetActive(ready);
    }
    questPanelClaimButtonText_.SetText(hud_.gameplay->GetCurrentQuestButtonText());
    if (auto* caption = questPanelClaimButtonText_.text.Get()) {
        const engine::Color color =
            ready ? engine::Color::White() : engine::Color::FromBytes(160, 160, 160, 220);
        if (!(caption->color == color)) {
            caption->color = color;
        }
    }
}

// A tap on the box claims a finished quest; otherwise it selects the function the quest is worked
// in. Claimability is asked again here instead of relying on what the last refresh showed.
void QuestArea::HandleQuestBoxTapped() {
    if (!hud_.gameplay) {
        return;
    }
    if (hud_.gameplay->HasCurrentQuest() && hud_.gameplay->CanClaimCurrentQuest()) {
        // The claim handler refreshes the HUD itself, hence the return right after it.
        HandleQuestClaim();
        return;
    }
    const std::string functionId = hud_.gameplay->GetCurrentQuestFunctionId();
    // Selection is skipped when the quest names no function or that function is already selected;
    // the HUD is refreshed either way.
    if (!functionId.empty() && hud_.gameplay->State().selectedFunctionId != functionId) {
        hud_.gameplay->TrySelectFunction(functionId);
    }
    hud_.Refresh();
}

void QuestArea::HandleQuestClaim() {
    if (!hud_.gameplay) {
        return;
    }
    std::string message;
    // Only a refused claim that gives a reason is reported from here; a message that comes with a
    // successful claim is not shown by this method.
    if (!hud_.gameplay->TryClaimCurrentQuest(message) && !message.empty()) {
        hud_.Feedback(message);
    }
    // Refreshes after a refusal as well, so the box shows the quest's current state in both cases.
    hud_.Refresh();
}

}  // namespace kelpmoor::ui::presenters
