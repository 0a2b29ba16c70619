/*
 * Connects the HUD's node tree to a gameplay runtime and keeps the two in step. Bind drops earlier
 * subscriptions, looks up the widgets, wires the buttons, subscribes to the runtime's signals and
 * draws once. After that, control runs in a circle: a tap or a signal reaches a handler, the
 * runtime's state changes, and Refresh copies that state into the cached widgets. Caching has to
 * precede wiring and drawing, since both work on what it found. The pirate hold and reveal calls
 * only set fields that the panel's next refresh reads.
 */
#include "kelpmoor/ui/presenters/MainHudPresenter.h"

#include <deque>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/Log.h"

namespace kelpmoor::ui::presenters {

// ---------------------------------------------------------------- text widget

void TextWidget::SetText(const std::string& value) const {
    // Unchanged text is not written again, so a refresh leaves the component alone unless its
    // value differs. A widget whose text was not found is ignored.
    if (text && text->text != value) {
        text->text = value;
    }
}

void TextWidget::SetVisible(bool visible) const {
    // Switches the text's whole node, so anything placed beneath it appears and disappears with
    // it.
    if (text && text->GetNode()->ActiveSelf() != visible) {
        text->GetNode()->SetActive(visible);
    }
}

// ---------------------------------------------------------------- lookup

engine::Node* MainHudPresenter::FindChild(engine::Node* root, std::string_view name) {
    if (!root || name.empty()) {
        return nullptr;
    }
    // Looks at direct children only; among equal names the first in child order wins.
    for (size_t i = 0; i < root->ChildCount(); ++i) {
        if (root->Child(i)->Name() == name) {
            return root->Child(i);
        }
    }
    return nullptr;
}

engine::Node* MainHudPresenter::FindDescendantBreadthFirst(engine::Node* root,
                                                           std::string_view name) {
    if (!root || name.empty()) {
        return nullptr;
    }
    // Searching level by level finds the match nearest the root: a "Text" directly under a button
    // is returned before one buried deeper in an earlier branch. The root itself is not tested.
    std::deque<engine::Node*> queue;
    for (size_t i = 0; i < root->ChildCount(); ++i) {
        queue.push_back(root->Child(i));
    }
    while (!queue.empty()) {
        engine::Node* node = queue.front();
        queue.pop_front();
        if (node->Name() == name) {
            return node;
        }
        for (size_t i = 0; i < node->ChildCount(); ++i) {
            queue.push_back(node->Child(i));
        }
    }
    return nullptr;
}

engine::Node* MainHudPresenter::FindWidget(engine::Node* root, std::string_view nameOrPath) {
    if (!root || nameOrPath.empty()) {
        return nullptr;
    }
    if (engine::Node* byPath = root->FindPath(nameOrPath)) {
        return byPath;
    }
    // When the path does not resolve, its folders are ignored: "BattleBar/PirateFill" is looked
    // for as "PirateFill" anywhere under the root. This tolerates a rearranged tree, but a node of
    // the same name in another branch can be returned.
    const size_t slash = nameOrPath.find_last_of('/');
    const std::string_view last =
        slash == std::string_view::npos ? nameOrPath : nameOrPath.substr(slash + 1);
    if (root->Name() == last) {
        return root;
    }
    return FindDescendantBreadthFirst(root, last);
}

void MainHudPresenter::BindButton(engine::ui::Button* button, std::function<void()> handler) {
    if (!button) {
        return;
    }
    // Bind may run more than once on the same tree; without this, each further run would add a
    // handler and one tap would act several times. An empty handler leaves the button with none.
    button->onClick.RemoveAllListeners();
    if (handler) {
        button->onClick.AddListener(std::move(handler));
    }
}

engine::ui::Button* MainHudPresenter::EnsureButton(engine::Node* node) {
    if (!node) {
        return nullptr;
    }
    auto* button = node->GetComponent<engine::ui::Button>();
    if (!button) {
        button = node->AddComponent<engine::ui::Button>();
    }
    // An authored target graphic is kept. Otherwise the node's own graphic takes the tint, and if
    // it has none the target stays null.
    if (!button->targetGraphic) {
        button->targetGraphic = node->GetComponent<engine::ui::Graphic>();
    }
    // Applied to authored buttons as well, so their own tints are replaced: white leaves the
    // picture as it is, and 0.84 darkens it while pressed.
    button->transition = engine::ui::Transition::ColorTint;
    button->colors.normalColor = engine::Color::White();
    button->colors.highlightedColor = engine::Color::White();
    button->colors.selectedColor = engine::Color::White();
    button->colors.pressedColor = engine::Color{0.84f, 0.84f, 0.84f, 1.0f};
    return button;
}

// ---------------------------------------------------------------- settings

void MainHudPresenter::VisitFields(engine::FieldVisitor& v) {
    v.RefField("jobCardPrefab", jobCardPrefab, &engine::PickRef<engine::Node>);
    v.Field("workIconAssets", workIconAssets);
    v.Field("jobCardArtAssets", jobCardArtAssets);
    v.Field("resourceGainPopupCenterOffset", resourceGainPopupCenterOffset);
    v.Field("resourceGainWorldOffset", resourceGainWorldOffset);
    v.Field("resourceGainPopupRiseDistance", resourceGainPopupRiseDistance);
    v.Field("resourceGainPopupDuration", resourceGainPopupDuration);
    v.Field("resourceGainPopupStackOffsetY", resourceGainPopupStackOffsetY);
    v.Field("resourceGainPopupStackOffsetX", resourceGainPopupStackOffsetX);
    v.Field("bottomCardSize", bottomCardSize);
    v.Field("bottomCardSpacing", bottomCardSpacing);
    v.Field("keepPrefabWidgetLayout", keepPrefabWidgetLayout);
}

// ---------------------------------------------------------------- binding

void MainHudPresenter::Unsubscribe() {
    // The handlers capture this presenter, so they must be gone before it is. Bind also comes here
    // first, or a second Bind would leave the old runtime's signals connected.
    feedbackSubscription_.Reset();
    resourceGainedSubscription_.Reset();
    achievementSubscription_.Reset();
}

void MainHudPresenter::Bind(GameplayRuntime& runtime) {
    Unsubscribe();
    // A plain pointer that is not cleared on disable, so the runtime has to stay alive for as long
    // as the presenter may be refreshed.
    gameplay_ = &runtime;
    CacheWidgets();
    WireButtons();
    // Subscribing after the widgets are cached means no notice arrives while they are only half
    // looked up.
    feedbackSubscription_ =
        runtime.FeedbackIssued.Subscribe([this](const std::string& m) { HandleFeedback(m); });
    resourceGainedSubscription_ = runtime.ResourceGained.Subscribe(
        [this](const runtime::systems::ResourceGainNotice& n) { HandleResourceGained(n); });
    achievementSubscription_ = runtime.AchievementUnlocked.Subscribe(
        [this](const data::AchievementDefinition& a) { HandleAchievementUnlocked(a); });
    Refresh();
}

// The order matters where a later step borrows from an earlier widget. Steps of areas that
// are not drawn yet (job card art, utility buttons, badge, quest, panels, scene tabs, bottom
// bar, work bar, progress panel, pirate chip, energy and settings panels, navigation, job
// cards) keep their place here as they arrive.
void MainHudPresenter::CacheWidgets() {
    resourceWidgets_.clear();
    RebuildJobCardArtIfNeeded();
    CacheResourceChips();
    CacheDayTimePanel();
    if (engine::Node* special = FindWidget(GetNode(), "specialBottom")) {
        special->SetActive(true);
    }
    CacheUtilityButtons();
    CacheQuestPanel();
    CacheHpBar();
    CacheStatusLine();
    CacheFunctionBadge();
    CachePanelViews();
    CacheSceneTabs();
    CacheBottomBar();
    CacheWorkBar();
    CacheProgressPanel();
    CacheResourceGainPopupRoot();
    resourceGainPopupFont_ = FindUiFont();
    CacheNavigation();
    CacheBottomCards();
    // A new binding starts with the energy panel closed and no video awaited, whatever the
    // previous one left.
    energyPanelVisible_ = false;
    energyRewardRequestInFlight_ = false;
    CacheSettingsPanel();
}

// In this order as the areas arrive: navigation, utility buttons and the quest claim button,
// achievement and privilege panels, failure panel, pirate panel, offline reward and resource
// shortage handlers, energy panel, settings panel. None of them is drawn yet.
void MainHudPresenter::WireButtons() {
    WireNavigation();
    BindButton(privilegeButton_.Get(), [this] { OpenPrivilegePanel(); });
    BindButton(questPanelClaimButton_.Get(), [this] { HandleQuestClaim(); });
    BindButton(damageButton_.Get(), [this] { HandleDebugDamage(); });
    EnsureEnergyPanel();
    // The panel may be missing. When present it is hidden here, in line with the visibility flag
    // CacheWidgets has reset.
    if (engine::Node* panel = energyPanel_.root.Get()) {
        panel->SetActive(false);
    }
    BindSettingsPanel();
    BindButton(piratePanelWidget_.adReverseButton.Get(), [this] { HandlePirateReverse(); });
    // Both confirm buttons share one handler, since acknowledging a result is the same call after
    // a victory or a defeat. BindButton skips those the panel lacks.
    BindButton(piratePanelWidget_.confirmButton.Get(), [this] { HandlePirateConfirm(); });
    BindButton(piratePanelWidget_.failConfirmButton.Get(), [this] { HandlePirateConfirm(); });
}

// ---------------------------------------------------------------- refresh

void MainHudPresenter::Refresh() {
    // Nothing is drawn before the first Bind. Handlers such as HandlePirateConfirm change the
    // runtime and then call this, so they need not know which areas the change affects.
    if (!gameplay_) {
        return;
    }
    RefreshResources();
    RefreshHp();
    RefreshDayTimePanel();
    RefreshNavigation();
    RefreshSceneTabs();
    RefreshCards();
    RefreshUtilityButtons();
    RefreshFunctionBadge();
    RefreshWorkBar();
    RefreshQuestPanel();
    RefreshAchievementPanel();
    RefreshPrivilegePanel();
    RefreshStatusLine();
    RefreshEventPanel();
    RefreshProgressPanel();
    RefreshPirateStatusChip();
    RefreshPiratePanel();
    RefreshOfflineRewardPanel();
    RefreshResourceShortagePanel();
    RefreshEnergyPanel();
    RefreshFailedPanel();
}

// The sea scene calls these every frame of the ship's approach and after it, so a repeated hold
// of the wave already held (revealed or not) changes nothing.
void MainHudPresenter::HoldPirateResultPresentation(int32_t wave) {
    // Wave numbers start above 0 because -1 means that no wave is held. After wave 3 has been
    // revealed, holding 3 again keeps it revealed, while holding 4 starts a new hold. The panel
    // itself follows at its next refresh.
    if (wave > 0 && wave != heldPirateResultWave_) {
        heldPirateResultWave_ = wave;
        heldPirateResultRevealed_ = false;
    }
}

void MainHudPresenter::RevealPirateResultPresentation(int32_t wave) {
    if (wave > 0) {
        // The wave is recorded even if it was never held, so a late hold for the same wave cannot
        // hide the result again.
        heldPirateResultWave_ = wave;
        heldPirateResultRevealed_ = true;
    }
}

// ---------------------------------------------------------------- lifecycle

void MainHudPresenter::Update() {
    if (introStoryVisible_) {
        // Unscaled time keeps the story running at the same pace when game time is slowed or
        // stopped.
        AdvanceIntroStory(GetWorld()->GetTime().unscaledDeltaTime);
    }
    if (settingsSaveFeedbackRemaining_ > 0.0f) {
        settingsSaveFeedbackRemaining_ -= GetWorld()->GetTime().unscaledDeltaTime;
        // Tested inside the countdown, so the caption is restored once, in the frame that crosses
        // zero: 0.01 left and a frame of 0.016 gives -0.006.
        if (settingsSaveFeedbackRemaining_ <= 0.0f) {
            StopSettingsSaveFeedback();
            RestoreSaveCaption();
        }
    }
}

// Enabling again does not resubscribe: only the next Bind does.
void MainHudPresenter::OnDisable() {
    // Only the signals are cut. The runtime pointer and the cached widgets stay, so a direct
    // Refresh still draws.
    Unsubscribe();
    KillProgressPanelTweens();
    StopSettingsSaveFeedback();
    introStoryVisible_ = false;
    ClearResourceGainPopups();
}

// Can follow OnDisable, so the steps the two share have to stand being run twice.
void MainHudPresenter::OnDestroy() {
    Unsubscribe();
    StopSettingsSaveFeedback();
    introStoryVisible_ = false;
    ClearResourceGainPopups();
}

// The caller owns the flag, one for each kind of message. It is never cleared here, so a problem
// met on every refresh is logged a single time.
void MainHudPresenter::ReportOnce(bool& flag, const char* message, bool warning) {
    if (flag) {
        return;
    }
    flag = true;
    if (warning) {
        platform::LogWarning(message);
    } else {
        platform::LogError(message);
    }
}

}  // namespace kelpmoor::ui::presenters
