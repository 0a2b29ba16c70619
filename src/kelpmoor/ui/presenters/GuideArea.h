#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "kelpmoor/ui/presenters/HudContext.h"

namespace engine {
class Node;
}

namespace kelpmoor::ui::presenters {

// The first-play guide: a pointer ("GuidePointer") that frames where a new player taps next,
// step by step on the state's guide counter, which is saved with the game. It points at the
// first job card until a job runs, then at the quest's claim button until the first quest is
// claimed, then at building (the expand function, then its first card) until something is
// built, then at the first expedition, and ends. A step already done (a returning player whose
// save predates the guide) is passed over at once. The pointer never catches a touch.
class GuideArea {
  public:
    enum Step : int32_t {
        FirstJob = 0,
        QuestClaim = 1,
        FirstBuilding = 2,
        FirstExpedition = 3,
        End = 4
    };

    explicit GuideArea(HudContext& hud) : hud_(hud) {}

    static constexpr const char* PointerName = "GuidePointer";

    // The node the step points at, as a path under the HUD root, or "" to show nothing now.
    std::string TargetPath(int32_t step) const;
    // Whether the step's goal is reached.
    bool StepDone(int32_t step) const;
    // Advances past reached steps, then places the pointer (hidden over an open dialog).
    void RefreshGuide(bool introVisible);
    engine::Node* Pointer() const { return pointer_.Get(); }

  private:
    engine::Node* EnsurePointer();

    HudContext& hud_;
    engine::Ref<engine::Node> pointer_;
    engine::Ref<engine::Node> label_;
};

}  // namespace kelpmoor::ui::presenters
