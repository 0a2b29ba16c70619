#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "kelpmoor/context/HudAppActions.h"
#include "kelpmoor/runtime/systems/GameplayRuntime.h"
#include "kelpmoor/services/ads/RewardAdPlacement.h"
#include "kelpmoor/ui/presenters/MainHudSettings.h"
#include "kelpmoor/ui/presenters/MainHudTables.h"

namespace engine {
class Component;
class Node;
class World;
}  // namespace engine

namespace kelpmoor::ui::presenters {

class AchievementsArea;
class CardsArea;
class EnergyArea;
class EventArea;
class ExploreArea;
class FailureArea;
class IntroArea;
class MessagesArea;
class OfflineArea;
class PiratesArea;
class PrivilegesArea;
class QuestArea;
class SettingsArea;
class ShortageArea;
class TopBarArea;
class UtilityRowArea;
class WorkBarArea;

// What every area of the HUD shares: the tree it finds its widgets in, the bound runtime, the
// component's settings, the application's actions, and the way to the other areas. The
// coordinator owns it and the areas; an area talks to another only through the pointer here,
// so its own header names none of them.
class HudContext {
  public:
    HudContext(engine::Component& owner, MainHudSettings& settings);

    engine::Node* Root() const;
    engine::World* World() const;
    bool IsActiveAndEnabled() const;
    runtime::systems::GameplayRuntime* gameplay = nullptr;
    // The card list adopts the authored card size into these.
    MainHudSettings& settings;
    std::shared_ptr<core::HudAppActions> app;

    // Redraws the whole HUD; every handler that changed the game ends with it.
    std::function<void()> refresh;
    void Refresh() const;

    AchievementsArea* achievements = nullptr;
    CardsArea* cards = nullptr;
    EnergyArea* energy = nullptr;
    EventArea* events = nullptr;
    ExploreArea* explore = nullptr;
    FailureArea* failure = nullptr;
    IntroArea* intro = nullptr;
    MessagesArea* messages = nullptr;
    OfflineArea* offline = nullptr;
    PiratesArea* pirates = nullptr;
    PrivilegesArea* privileges = nullptr;
    QuestArea* quest = nullptr;
    SettingsArea* settingsPanel = nullptr;
    ShortageArea* shortage = nullptr;
    TopBarArea* topBar = nullptr;
    UtilityRowArea* utilityRow = nullptr;
    WorkBarArea* workBar = nullptr;

    // The status line's feedback message (and its tip).
    void Feedback(const std::string& message) const;
    // Logs `message` the first time only; `flag` remembers it for this HUD.
    static void ReportOnce(bool& flag, const char* message, bool warning = false);

    // The font the HUD's captions use, for texts copied in ("" is the built-in UI font).
    std::string FindUiFont() const;
    // Copies made after the HUD was loaded did not get its font.
    void ApplyUiFont(engine::Node& copy) const;
    // A copy of a panel's asset made a child of the HUD under `instanceName`, in the HUD's font;
    // null when the asset is missing or does not load.
    engine::Node* CopyPanelAsset(const char* assetPath, const char* instanceName) const;

    // Asks the application for a video; the answer comes once, on the main thread, and is
    // dropped when the HUD is gone by then. No service answers false at once.
    void ShowRewardedAd(runtime::services::RewardAdPlacement placement,
                        std::function<void(bool)> onCompleted) const;
    // The usage limit's pending refusal, else the fallback.
    std::string AdBlockMessage(const std::string& fallback) const;

    // Whether a dialog or panel is open over the HUD (it may stand beside the HUD on its canvas,
    // as the settings panel does): the guide's pointer and the messages wait for it to close.
    bool CoveringDialogOpen() const { return OpenCoveringDialog() != nullptr; }
    // The open one's box ("Dialog" or "panelBackground" under it, else the panel itself).
    engine::Node* OpenCoveringDialog() const;
    // Panels are copied in again at bind: the ones found before are looked for afresh.
    void ForgetDialogs() const;

    // Empty once the HUD component is gone: callbacks that may outlive it check this first.
    engine::Ref<engine::Component> OwnerRef() const;

  private:
    static constexpr size_t CoveringDialogCount = 11;
    engine::Component* owner_;
    mutable std::array<engine::Ref<engine::Node>, CoveringDialogCount> dialogs_;
};

}  // namespace kelpmoor::ui::presenters
