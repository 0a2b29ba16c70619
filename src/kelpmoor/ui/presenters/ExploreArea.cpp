/*
 * Finds the explore panel's view and connects its touches to the exploration runtime.
 * CacheExplorePanel either stores a configured view, hidden at first, or leaves none and reports
 * the error. Starting a dungeon and choosing a room refresh the HUD whether or not the attempt
 * succeeds, while retreating may first ask for a second tap.
 */
#include "kelpmoor/ui/presenters/ExploreArea.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/ui/views/ExplorePanelView.h"

namespace kelpmoor::ui::presenters {

namespace {
constexpr const char* kExplorePanelError =
    "ExplorePanel requires HUD_ExplorePanel with dungeonSelectRoot, explorationRunRoot, "
    "dungeonCardTemplate and roomCardTemplate nodes.";
}  // namespace

void ExploreArea::CacheExplorePanel() {
    explorePanelView_ = nullptr;
    engine::Node* node = engine::ui::FindWidget(hud_.Root(), "ExplorePanel");
    if (!node) {
        hud_.ReportOnce(warnedExplorePanel_, kExplorePanelError);
        return;
    }
    // The node alone is enough, since the view is added when absent; IsConfigured then decides
    // whether it can be used.
    auto* view = node->GetOrAddComponent<views::ExplorePanelView>();
    if (!view->IsConfigured()) {
        hud_.ReportOnce(warnedExplorePanel_, kExplorePanelError);
        return;
    }
    view->SetVisible(false);
    view->SetHandlers(
        [this](const data::ExplorationDungeonDefinition& dungeon) {
            if (!hud_.gameplay) {
                return;
            }
            std::string message;
            hud_.gameplay->TryStartExploration(dungeon.id, message);
            hud_.Refresh();
        },
        [this](int32_t index) {
            if (!hud_.gameplay) {
                return;
            }
            std::string message;
            hud_.gameplay->TryChooseExplorationRoom(index, message);
            hud_.Refresh();
        },
        [this] {
            if (!hud_.gameplay) {
                return;
            }
            // Leaving throws the run's loot away: with loot in hand the first tap only asks.
            const engine::World* world = hud_.World();
            const float now = world ? world->GetTime().unscaledTime : 0.0f;
            // A first tap at 10.0 s sets the limit to 13.0: a tap at 12.9 leaves, one at 13.0 asks
            // again. The starting value of -1 is below any clock reading, so the first tap asks.
            if (!hud_.gameplay->State().exploration.collectedRewards.empty() &&
                !(now < retreatConfirmUntil_)) {
                retreatConfirmUntil_ = now + RetreatConfirmSeconds;
                hud_.Feedback(RetreatConfirmMessage);
                return;
            }
            // Ends the confirmation at once, so it cannot carry over to the loot of a run started
            // within the same few seconds.
            retreatConfirmUntil_ = -1.0f;
            hud_.gameplay->RetreatExploration();
            hud_.Refresh();
        });
    explorePanelView_ = view;
}

}  // namespace kelpmoor::ui::presenters
