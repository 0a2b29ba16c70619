/*
 * Builds the HUD's areas around one shared context and drives them from binding to teardown. Bind
 * points the context at a runtime, lets the areas find and wire their widgets, subscribes to the
 * runtime's signals and ends in a first Refresh. From then on an area that changes something calls
 * the context's refresh, which comes back to Refresh here and redraws the areas from the runtime's
 * state. Signals take another path: the pirates area may hold a notice back, otherwise the
 * messages area shows it. Update runs the timed parts and the back key, and disabling or
 * destroying the HUD ends the subscriptions.
 */
#include "kelpmoor/ui/presenters/MainHudPresenter.h"

#include <utility>

#include "engine/core/World.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/ui/presenters/AchievementsArea.h"
#include "kelpmoor/ui/presenters/CardsArea.h"
#include "kelpmoor/ui/presenters/EnergyArea.h"
#include "kelpmoor/ui/presenters/EventArea.h"
#include "kelpmoor/ui/presenters/ExploreArea.h"
#include "kelpmoor/ui/presenters/FailureArea.h"
#include "kelpmoor/ui/presenters/GuideArea.h"
#include "kelpmoor/ui/presenters/IntroArea.h"
#include "kelpmoor/ui/presenters/MessagesArea.h"
#include "kelpmoor/ui/presenters/OfflineArea.h"
#include "kelpmoor/ui/presenters/PiratesArea.h"
#include "kelpmoor/ui/presenters/PrivilegesArea.h"
#include "kelpmoor/ui/presenters/QuestArea.h"
#include "kelpmoor/ui/presenters/SettingsArea.h"
#include "kelpmoor/ui/presenters/ShortageArea.h"
#include "kelpmoor/ui/presenters/TopBarArea.h"
#include "kelpmoor/ui/presenters/UtilityRowArea.h"
#include "kelpmoor/ui/presenters/WorkBarArea.h"

namespace kelpmoor::ui::presenters {

// Each area is given the context while its pointers to the other areas are still unset, so an
// area's constructor must not reach for a sibling through it. The context is declared before the
// areas in the class: it is built first and destroyed last, and the references they are given stay
// valid.
MainHudPresenter::MainHudPresenter()
    : hud_(*this, *this),
      topBar_(std::make_unique<TopBarArea>(hud_)),
      cards_(std::make_unique<CardsArea>(hud_)),
      utilityRow_(std::make_unique<UtilityRowArea>(hud_)),
      workBar_(std::make_unique<WorkBarArea>(hud_)),
      quest_(std::make_unique<QuestArea>(hud_)),
      achievements_(std::make_unique<AchievementsArea>(hud_)),
      privileges_(std::make_unique<PrivilegesArea>(hud_)),
      messages_(std::make_unique<MessagesArea>(hud_)),
      events_(std::make_unique<EventArea>(hud_)),
      explore_(std::make_unique<ExploreArea>(hud_)),
      pirates_(std::make_unique<PiratesArea>(hud_)),
      offline_(std::make_unique<OfflineArea>(hud_)),
      shortage_(std::make_unique<ShortageArea>(hud_)),
      energy_(std::make_unique<EnergyArea>(hud_)),
      failure_(std::make_unique<FailureArea>(hud_)),
      settings_(std::make_unique<SettingsArea>(hud_)),
      intro_(std::make_unique<IntroArea>(hud_)),
      saveStatus_(std::make_unique<SaveStatusArea>(hud_)),
      guide_(std::make_unique<GuideArea>(hud_)) {
    // Lets an area redraw the whole HUD without knowing the presenter. The save status and guide
    // areas are not entered in the context below, so areas cannot reach those two through it.
    hud_.refresh = [this] { Refresh(); };
    hud_.topBar = topBar_.get();
    hud_.cards = cards_.get();
    hud_.utilityRow = utilityRow_.get();
    hud_.workBar = workBar_.get();
    hud_.quest = quest_.get();
    hud_.achievements = achievements_.get();
    hud_.privileges = privileges_.get();
    hud_.messages = messages_.get();
    hud_.events = events_.get();
    hud_.explore = explore_.get();
    hud_.pirates = pirates_.get();
    hud_.offline = offline_.get();
    hud_.shortage = shortage_.get();
    hud_.energy = energy_.get();
    hud_.failure = failure_.get();
    hud_.settingsPanel = settings_.get();
    hud_.intro = intro_.get();
}

// Defined here because the header only forward-declares most areas, and unique_ptr needs the
// complete types to delete them.
MainHudPresenter::~MainHudPresenter() = default;

// Offers the MainHudSettings fields to the engine under these names. The job card prefab is a
// reference to a node, so it goes through RefField with a picker instead of Field.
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
    // Also runs ahead of the first Bind, when the subscriptions are still empty.
    feedbackSubscription_.Reset();
    resourceGainedSubscription_.Reset();
    achievementSubscription_.Reset();
}

void MainHudPresenter::Bind(GameplayRuntime& runtime,
                            std::shared_ptr<core::HudAppActions> actions) {
    // The actions go in first because the other Bind ends in a Refresh, which should already see
    // them. That overload leaves the actions alone, so a bind without any keeps the earlier ones.
    UseAppActions(std::move(actions));
    Bind(runtime);
}

void MainHudPresenter::Bind(GameplayRuntime& runtime) {
    // Dropping the old subscriptions first keeps a second bind from leaving the HUD listening to
    // the previous runtime while its widgets are looked up again.
    Unsubscribe();
    // Only the address is kept, so the runtime has to outlive its use by the HUD. It is set before
    // the caching and wiring so that the areas can already read it there.
    hud_.gameplay = &runtime;
    CacheWidgets();
    WireButtons();
    // The handlers below capture the two areas by reference. The subscriptions are declared after
    // the areas in the class, so they are destroyed before what they refer to.
    MessagesArea& messages = *messages_;
    PiratesArea& pirates = *pirates_;
    feedbackSubscription_ =
        runtime.FeedbackIssued.Subscribe([&messages, &pirates](const std::string& m) {
            // The pirates area is asked first: true means it has kept the message, and showing it
            // here as well would give it out too early. Gains and achievements below follow the
            // same rule.
            if (!pirates.HoldBattleFeedback(m)) {
                messages.HandleFeedback(m);
            }
        });
    resourceGainedSubscription_ = runtime.ResourceGained.Subscribe(
        [&messages, &pirates](const runtime::systems::ResourceGainNotice& n) {
            if (!pirates.HoldBattleGain(n)) {
                messages.HandleResourceGained(n);
            }
        });
    achievementSubscription_ = runtime.AchievementUnlocked.Subscribe(
        [&messages, &pirates](const data::AchievementDefinition& a) {
            if (!pirates.HoldBattleAchievement(a)) {
                messages.HandleAchievementUnlocked(a);
            }
        });
    Refresh();
}

// The order matters where a later step borrows from an earlier widget (the status line's font,
// the panels copied in after the captions they take their font from).
void MainHudPresenter::CacheWidgets() {
    cards_->RebuildJobCardArtIfNeeded();
    topBar_->CacheResourceChips();
    topBar_->CacheDayTimePanel();
    if (engine::Node* special = engine::ui::FindWidget(GetNode(), "specialBottom")) {
        special->SetActive(true);
    }
    utilityRow_->CacheUtilityButtons();
    quest_->CacheQuestPanel();
    topBar_->CacheHpBar();
    messages_->CacheStatusLine();
    workBar_->CacheFunctionBadge();
    achievements_->FindAchievementPanel();
    privileges_->FindPrivilegePanel();
    events_->CacheEventPanel();
    explore_->CacheExplorePanel();
    failure_->FindFailedPanel();
    pirates_->CachePirateWidgets();
    offline_->FindOfflineRewardPanel();
    shortage_->CacheResourceShortagePanel();
    messages_->FindTipPopup();
    messages_->FindAchievementToast();
    cards_->CacheSceneTabs();
    workBar_->CacheBottomBar();
    workBar_->CacheWorkBar();
    workBar_->CacheProgressPanel();
    messages_->CacheGainPopups();
    cards_->CacheNavigation();
    cards_->CacheBottomCards();
    energy_->ResetRequests();
    settings_->CacheSettingsPanel();
}

void MainHudPresenter::WireButtons() {
    cards_->WireNavigation();
    utilityRow_->WirePrivilegeButton();
    quest_->WireClaimButton();
    utilityRow_->WireDamageButton();
    energy_->WireEnergyPanel();
    settings_->BindSettingsPanel();
    pirates_->WireButtons();
}

// ---------------------------------------------------------------- refresh

void MainHudPresenter::Refresh() {
    // Does nothing before the first Bind, so the area refreshes below can count on a runtime being
    // set.
    if (!hud_.gameplay) {
        return;
    }
    topBar_->RefreshResources();
    topBar_->RefreshHp();
    topBar_->RefreshDayTimePanel();
    cards_->RefreshNavigation();
    cards_->RefreshSceneTabs();
    cards_->RefreshCards();
    utilityRow_->RefreshUtilityButtons();
    workBar_->RefreshFunctionBadge();
    workBar_->RefreshWorkBar();
    quest_->RefreshQuestPanel();
    achievements_->RefreshAchievementPanel();
    privileges_->RefreshPrivilegePanel();
    messages_->RefreshStatusLine();
    events_->RefreshEventPanel();
    workBar_->RefreshProgressPanel();
    pirates_->RefreshPirateStatusChip();
    pirates_->RefreshPiratePanel();
    offline_->RefreshOfflineRewardPanel();
    shortage_->RefreshResourceShortagePanel();
    energy_->RefreshEnergyPanel();
    failure_->RefreshFailedPanel();
    saveStatus_->RefreshSaveStatus();
    // After the panels: the lane holds while one of them is open.
    messages_->RefreshLane();
    // Runs last, after the panels have settled, and is told whether the intro story is on screen.
    guide_->RefreshGuide(IsIntroStoryVisible());
}

bool MainHudPresenter::TryShowFirstEnterIntro() {
    return intro_->TryShowFirstEnterIntro();
}

bool MainHudPresenter::IsIntroStoryVisible() const {
    return intro_->IsVisible();
}

void MainHudPresenter::HoldPirateResultPresentation(int32_t wave) {
    pirates_->HoldResult(wave);
}

void MainHudPresenter::RevealPirateResultPresentation(int32_t wave) {
    pirates_->RevealResult(wave);
}

void MainHudPresenter::RegisterResourceGainAnchor(const std::string& anchorId, engine::Node* node) {
    messages_->RegisterResourceGainAnchor(anchorId, node);
}

void MainHudPresenter::UnregisterResourceGainAnchor(const std::string& anchorId) {
    messages_->UnregisterResourceGainAnchor(anchorId);
}

// ---------------------------------------------------------------- lifecycle

void MainHudPresenter::Update() {
    // Unscaled time keeps the intro and the settings timing running at normal speed when the
    // game's time scale is changed or stopped.
    const float unscaled = GetWorld()->GetTime().unscaledDeltaTime;
    intro_->Update(unscaled);
    settings_->Update(unscaled);
    if (GetWorld()->Events().BackPressedThisFrame()) {
        OnBack();
    }
}

// The back key closes the top panel as its close button would (the last one in the tree is
// drawn over the others); with none open it asks once, and a second press saves and quits.
void MainHudPresenter::OnBack() {
    // The panels are siblings of the HUD's own node, under the canvas.
    engine::Node* canvas = hud_.Root();
    while (canvas->Parent()) {
        canvas = canvas->Parent();
    }
    engine::ui::Button* top = nullptr;
    for (engine::ui::Button* button : canvas->GetComponentsInChildren<engine::ui::Button>()) {
        const std::string& name = button->GetNode()->Name();
        // Both spellings are in use among the panels. Each match replaces the one before, so with
        // two open panels the later one in the tree is closed and the earlier one waits for the
        // next press.
        if ((name == "closeButton" || name == "CloseButton") && button->IsInteractable()) {
            top = button;
        }
    }
    if (top) {
        // Closing a panel withdraws a pending quit question, so the next press on the main screen
        // asks afresh.
        quitConfirmUntil_ = -1.0f;
        top->Click();
        return;
    }
    const float now = GetWorld()->GetTime().unscaledTime;
    // A first press at 10.0 s sets the limit to 13.0: a second at 12.5 quits, one at 13.0 or later
    // asks again. The resting value of -1 lies before any running time, so it always asks. Without
    // application actions it keeps asking and never quits.
    if (!(now < quitConfirmUntil_) || !hud_.app) {
        quitConfirmUntil_ = now + QuitConfirmSeconds;
        hud_.Feedback(QuitConfirmMessage);
        return;
    }
    // Cleared before quitting, so if the application goes on running the next press asks again.
    quitConfirmUntil_ = -1.0f;
    hud_.app->SaveAndQuit();
}

// Enabling again does not resubscribe: only the next Bind does.
void MainHudPresenter::OnDisable() {
    Unsubscribe();
    workBar_->KillProgressPanelTweens();
    settings_->StopSettingsSaveFeedback();
    intro_->Hide();
    messages_->ClearResourceGainPopups();
}

void MainHudPresenter::OnDestroy() {
    // Does its own cleanup instead of relying on OnDisable having run, so these steps have to bear
    // being run twice.
    Unsubscribe();
    settings_->StopSettingsSaveFeedback();
    intro_->Hide();
    messages_->ClearResourceGainPopups();
}

}  // namespace kelpmoor::ui::presenters
