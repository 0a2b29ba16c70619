// The first-play guide's pointer and its steps.
#include "kelpmoor/ui/presenters/GuideArea.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectUtility.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/ui/views/UiBuild.h"

namespace kelpmoor::ui::presenters {

namespace {

namespace build = views::build;

constexpr engine::Color kFrame{0.996f, 0.835f, 0.310f, 1.0f};
constexpr float kFrameWidth = 8.0f;
// The least gap between the target and the frame on each side; the breathing in RefreshGuide adds
// up to 6 more.
constexpr float kMargin = 10.0f;

// The pointer's size when made and whenever it is hidden: a hidden pointer keeps nothing of the
// frame it was last shown on (its breath follows the clock), so what a listing of the screen
// holds never depends on the frame start-up reached the main scene.
constexpr engine::Vec2 kParkedSize{100, 100};

// A pointer that is already inactive is left alone, because it was parked when it was made or when
// it was last hidden.
void Hide(engine::Node& pointer) {
    if (!pointer.ActiveSelf()) {
        return;
    }
    engine::RectLayout parked = pointer.Layout();
    parked.anchorMin = {0.5f, 0.5f};
    parked.anchorMax = {0.5f, 0.5f};
    parked.offsetMin = {-0.5f * kParkedSize.x, -0.5f * kParkedSize.y};
    parked.offsetMax = {0.5f * kParkedSize.x, 0.5f * kParkedSize.y};
    pointer.SetLayout(parked);
    pointer.SetActive(false);
}

}  // namespace

// Steps are judged from the game state and not from taps on the pointer's target, so a player who
// has already done what a step asks passes it without being shown it.
bool GuideArea::StepDone(int32_t step) const {
    const auto& state = hud_.gameplay->State();
    switch (step) {
        case FirstJob:
            return !state.activeJobs.empty() || state.questIndex > 1 ||
                   hud_.gameplay->GetCounter("salvage_jobs") > 0;
        case QuestClaim:
            return state.questIndex > 1;
        case FirstBuilding:
            return hud_.gameplay->GetBuiltBuildingCount() > 0;
        case FirstExpedition:
            return state.exploration.active || hud_.gameplay->GetCounter("explore_runs") > 0;
        default:
            // An unknown step counts as done, so the loop in RefreshGuide moves past it and does
            // not stop there.
            return true;
    }
}

// An empty path means there is nothing to point at now, and RefreshGuide then hides the pointer
// without ending the step.
std::string GuideArea::TargetPath(int32_t step) const {
    const auto& state = hud_.gameplay->State();
    const std::string& selected = state.selectedFunctionId;
    switch (step) {
        case FirstJob:
            return "BottomCards/Viewport/Content/Card_0";
        case QuestClaim:
            return hud_.gameplay->CanClaimCurrentQuest() ? "HUD_UpperArea/QuestPanel/ClaimButton"
                                                         : "";
        case FirstBuilding:
            // Points in two stages: at the navigation entry until its function is selected, then
            // at the first card that it opens. The expedition step works the same way.
            return selected == "expand" ? "BottomCards/Viewport/Content/Card_0"
                                        : "LeftNavigation/Nav_扩建";
        case FirstExpedition:
            return selected == "explore"
                       ? "ExplorePanel/dungeonSelectRoot/dungeonScrollView/dungeonListContent/"
                         "dungeonCard_0"
                       : "LeftNavigation/Nav_探索";
        default:
            return "";
    }
}

engine::Node* GuideArea::EnsurePointer() {
    if (pointer_) {
        return pointer_.Get();
    }
    engine::Node* root = hud_.Root();
    if (!root) {
        return nullptr;
    }
    engine::Node* pointer = build::CreateUiNode(*root, PointerName, build::Centered(kParkedSize));
    auto* group = pointer->AddComponent<engine::ui::CanvasGroup>();
    // A guide shows the way; it never takes the tap it asks for.
    group->blocksRaycasts = false;
    group->interactable = false;
    const auto bar = [&](const char* name, engine::Vec2 min, engine::Vec2 max, engine::Vec2 a,
                         engine::Vec2 b) {
        // Each bar is anchored along one edge and reaches 8 units inwards, so the frame stretches
        // with the pointer when RefreshGuide resizes it and needs no rebuilding.
        build::CreatePanel(*pointer, name, build::Offset(min, max, a, b), kFrame)->raycastTarget =
            false;
    };
    bar("Top", {0, 1}, {1, 1}, {0, -kFrameWidth}, {0, 0});
    bar("Bottom", {0, 0}, {1, 0}, {0, 0}, {0, kFrameWidth});
    bar("Left", {0, 0}, {0, 1}, {0, 0}, {kFrameWidth, 0});
    bar("Right", {1, 0}, {1, 1}, {-kFrameWidth, 0}, {0, 0});
    build::LabelStyle style;
    style.fontSize = 32;
    style.bold = true;
    style.color = kFrame;
    style.font = hud_.FindUiFont();
    // Anchored to the middle of the top edge: a box 180 wide and 48 high that begins 4 units above
    // the frame.
    engine::ui::Text* label = build::CreateLabel(
        *pointer, "Hint", build::Offset({0.5f, 1}, {0.5f, 1}, {-90, 4}, {90, 52}), "点这里", style);
    label->raycastTarget = false;
    label->horizontalOverflow = engine::ui::HorizontalWrapMode::Overflow;
    label_ = label->GetNode();
    pointer->SetActive(false);
    pointer_ = pointer;
    return pointer;
}

void GuideArea::RefreshGuide(bool introVisible) {
    if (!hud_.gameplay) {
        return;
    }
    auto& state = hud_.gameplay->State();
    // One refresh can pass several finished steps. The state is held by reference, so the
    // condition sees the new step; the loop ends only because AdvanceGuideStep moves guideStep on.
    while (state.guideStep < End && StepDone(state.guideStep)) {
        hud_.gameplay->AdvanceGuideStep();
    }
    // A pointer that was already built goes on past this test, since it may still be showing and
    // has to be hidden below.
    if (state.guideStep >= End && !pointer_) {
        return;  // past its end: never built
    }
    engine::Node* pointer = EnsurePointer();
    if (!pointer) {
        return;
    }
    engine::Node* root = hud_.Root();
    const std::string path = introVisible || state.dead ? "" : TargetPath(state.guideStep);
    engine::Node* target = path.empty() ? nullptr : root->FindPath(path);
    const bool covered = hud_.CoveringDialogOpen();
    if (!target || covered || !target->ActiveInHierarchy()) {
        Hide(*pointer);
        return;
    }
    // The target's screen rectangle, in the HUD root's space.
    engine::Vec2 corners[4];
    // Two opposite corners, 0 and 2, are enough for the rectangle. The size below takes absolute
    // differences, so their order does not matter.
    target->WorldCorners(corners);
    engine::Vec2 lo;
    engine::Vec2 hi;
    if (!engine::ui::ScreenPointToLocalPointInRectangle(*root, corners[0], lo) ||
        !engine::ui::ScreenPointToLocalPointInRectangle(*root, corners[2], hi)) {
        Hide(*pointer);
        return;
    }
    const engine::Rect r = root->GetRect();
    // The pointer is anchored to the middle of the root, so the root's own centre is subtracted;
    // this holds wherever the root's local origin lies.
    const engine::Vec2 centre = (lo + hi) * 0.5f - r.Center();
    const engine::World* world = root->GetWorld();
    const float t = world ? world->GetTime().unscaledTime : 0.0f;
    // A slow breath of the frame draws the eye without hurrying the player.
    const float grow = kMargin + 6.0f * (0.5f + 0.5f * std::sin(t * 4.0f));
    pointer->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    pointer->SetAnchoredPosition(centre);
    pointer->SetSizeDelta(
        {std::abs(hi.x - lo.x) + 2.0f * grow, std::abs(hi.y - lo.y) + 2.0f * grow});
    pointer->SetActive(true);
    pointer->SetAsLastSibling();
}

}  // namespace kelpmoor::ui::presenters
