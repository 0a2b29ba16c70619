#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "kelpmoor/context/GameplayBindings.h"
#include "kelpmoor/context/HudAppActions.h"
#include "kelpmoor/runtime/systems/GameplayRuntime.h"
#include "kelpmoor/ui/presenters/HudContext.h"
#include "kelpmoor/ui/presenters/MainHudSettings.h"
#include "kelpmoor/ui/presenters/MainHudTables.h"
#include "kelpmoor/ui/presenters/SaveStatusArea.h"

namespace kelpmoor::ui::presenters {

class GuideArea;

// The one component on the HUD root, and the coordinator of its areas. Bound to a runtime, it
// lets every area find its widgets in the authored tree, wires them in a fixed order, follows
// three runtime events and redraws the areas from the state on every Refresh. It owns no layout
// and never advances the simulation. Each area (TopBarArea.h, CardsArea.h, …) owns its widgets,
// its binding and its refresh; what only the application may do comes in as HudAppActions.
class MainHudPresenter final : public engine::Component,
                               public core::IHudPresenter,
                               public MainHudSettings,
                               public MainHudTables {
  public:
    using GameplayRuntime = runtime::systems::GameplayRuntime;

    MainHudPresenter();
    ~MainHudPresenter() override;

    const char* TypeName() const override { return core::IHudPresenter::TypeName; }
    void VisitFields(engine::FieldVisitor& v) override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Binding keeps the application's actions of the previous bind.
    void Bind(GameplayRuntime& runtime) override;
    void Bind(GameplayRuntime& runtime, std::shared_ptr<core::HudAppActions> actions) override;
    // What the HUD asks of the application from now on; without any, videos are refused and
    // restart and save do nothing.
    void UseAppActions(std::shared_ptr<core::HudAppActions> actions) {
        hud_.app = std::move(actions);
    }
    bool IsBoundTo(const GameplayRuntime* runtime) const {
        return runtime != nullptr && runtime == hud_.gameplay;
    }
    GameplayRuntime* Gameplay() const { return hud_.gameplay; }
    void Refresh() override;
    bool TryShowFirstEnterIntro() override;
    bool IsIntroStoryVisible() const override;
    bool IsIntroStoryActive() const { return IsIntroStoryVisible(); }

    // Called by the sea scene.
    void HoldPirateResultPresentation(int32_t wave);
    void RevealPirateResultPresentation(int32_t wave);
    void RegisterResourceGainAnchor(const std::string& anchorId, engine::Node* node);
    void UnregisterResourceGainAnchor(const std::string& anchorId);

    // The areas, in the order they are refreshed.
    TopBarArea& TopBar() const { return *topBar_; }
    SaveStatusArea& SaveStatus() const { return *saveStatus_; }
    CardsArea& Cards() const { return *cards_; }
    UtilityRowArea& UtilityRow() const { return *utilityRow_; }
    WorkBarArea& WorkBar() const { return *workBar_; }
    QuestArea& Quest() const { return *quest_; }
    AchievementsArea& Achievements() const { return *achievements_; }
    PrivilegesArea& Privileges() const { return *privileges_; }
    MessagesArea& Messages() const { return *messages_; }
    EventArea& Events() const { return *events_; }
    ExploreArea& Explore() const { return *explore_; }
    PiratesArea& Pirates() const { return *pirates_; }
    OfflineArea& Offline() const { return *offline_; }
    ShortageArea& Shortage() const { return *shortage_; }
    EnergyArea& Energy() const { return *energy_; }
    FailureArea& Failure() const { return *failure_; }
    SettingsArea& Settings() const { return *settings_; }
    GuideArea& Guide() const { return *guide_; }
    IntroArea& Intro() const { return *intro_; }

    // The back key on the main screen only asks: a second press within this many seconds saves
    // and quits.
    static constexpr float QuitConfirmSeconds = 3.0f;
    static constexpr const char* QuitConfirmMessage = "再按一次返回键保存并退出";

  private:
    void Unsubscribe();
    void CacheWidgets();
    void WireButtons();
    void OnBack();

    HudContext hud_;
    std::unique_ptr<TopBarArea> topBar_;
    std::unique_ptr<CardsArea> cards_;
    std::unique_ptr<UtilityRowArea> utilityRow_;
    std::unique_ptr<WorkBarArea> workBar_;
    std::unique_ptr<QuestArea> quest_;
    std::unique_ptr<AchievementsArea> achievements_;
    std::unique_ptr<PrivilegesArea> privileges_;
    std::unique_ptr<MessagesArea> messages_;
    std::unique_ptr<EventArea> events_;
    std::unique_ptr<ExploreArea> explore_;
    std::unique_ptr<PiratesArea> pirates_;
    std::unique_ptr<OfflineArea> offline_;
    std::unique_ptr<ShortageArea> shortage_;
    std::unique_ptr<EnergyArea> energy_;
    std::unique_ptr<FailureArea> failure_;
    std::unique_ptr<SettingsArea> settings_;
    std::unique_ptr<IntroArea> intro_;
    std::unique_ptr<SaveStatusArea> saveStatus_;
    std::unique_ptr<GuideArea> guide_;
    float quitConfirmUntil_ = -1.0f;

    runtime::systems::Signal<const std::string&>::Subscription feedbackSubscription_;
    runtime::systems::Signal<const runtime::systems::ResourceGainNotice&>::Subscription
        resourceGainedSubscription_;
    runtime::systems::Signal<const data::AchievementDefinition&>::Subscription
        achievementSubscription_;
};

}  // namespace kelpmoor::ui::presenters
