// The explore panel in place of the job cards while "explore" is chosen: its view draws the
// dungeons and the run; the presenter turns its touches into runtime operations.
#include "engine/core/Node.h"
#include "kelpmoor/ui/presenters/MainHudPresenter.h"
#include "kelpmoor/ui/views/ExplorePanelView.h"

namespace kelpmoor::ui::presenters {

namespace {
constexpr const char* kExplorePanelError =
    "ExplorePanel requires HUD_ExplorePanel with dungeonSelectRoot, explorationRunRoot, "
    "dungeonCardTemplate and roomCardTemplate nodes.";
}  // namespace

void MainHudPresenter::CacheExplorePanel() {
    explorePanelView_ = nullptr;
    engine::Node* node = FindWidget(GetNode(), "ExplorePanel");
    if (!node) {
        ReportOnce(warnedExplorePanel_, kExplorePanelError);
        return;
    }
    auto* view = node->GetOrAddComponent<views::ExplorePanelView>();
    if (!view->IsConfigured()) {
        ReportOnce(warnedExplorePanel_, kExplorePanelError);
        return;
    }
    view->SetVisible(false);
    view->SetHandlers(
        [this](const data::ExplorationDungeonDefinition& dungeon) {
            if (!gameplay_) {
                return;
            }
            std::string message;
            gameplay_->TryStartExploration(dungeon.id, message);
            Refresh();
        },
        [this](int32_t index) {
            if (!gameplay_) {
                return;
            }
            std::string message;
            gameplay_->TryChooseExplorationRoom(index, message);
            Refresh();
        },
        [this] {
            if (!gameplay_) {
                return;
            }
            gameplay_->RetreatExploration();
            Refresh();
        });
    explorePanelView_ = view;
}

}  // namespace kelpmoor::ui::presenters
