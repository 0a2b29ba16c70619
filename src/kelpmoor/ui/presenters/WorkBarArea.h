/*
 * Shows the gameplay state in four parts of the HUD: level badge, bottom bar, work bar and job
 * panel. The Cache methods find or build widgets under the HUD root and keep references; the
 * Refresh methods read hud_.gameplay and write to what was cached, so caching must come first. The
 * job panel also keeps state between refreshes: reusable rows, a target height, and flags for
 * shown and sliding out. Its slide tweens call back into this object, which must therefore outlive
 * them or stop them through KillProgressPanelTweens.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "kelpmoor/ui/presenters/HudContext.h"
#include "kelpmoor/ui/presenters/MainHudWidgets.h"

namespace kelpmoor::ui::presenters {

// The function badge, the bottom bar with the function's level and experience, the work bar of
// the running job, and the progress panel that lists every running job and slides in and out.
class WorkBarArea {
  public:
    explicit WorkBarArea(HudContext& hud) : hud_(hud) {}

    // Seconds left on the work bar: one decimal below ten seconds, else whole seconds rounded up.
    static std::string FormatWorkBarSeconds(float seconds);
    // The progress panel's running jobs, in the order the panel lists them.
    std::vector<JobProgressSnapshot> BuildJobProgressSnapshots() const;
    void CacheFunctionBadge();
    void CacheBottomBar();
    void CacheWorkBar();
    void CacheProgressPanel();
    void RefreshFunctionBadge();
    void RefreshWorkBar();
    void RefreshProgressPanel();
    void KillProgressPanelTweens();

    const std::vector<ProgressPanelEntry>& ProgressPanelEntries() const {
        return progressPanelEntries_;
    }
    bool ProgressPanelVisible() const { return progressPanelVisible_; }
    bool ProgressPanelHideInProgress() const { return progressPanelHideInProgress_; }
    float ProgressPanelTargetHeight() const { return progressPanelTargetHeight_; }
    float ProgressPanelBaseHeight() const { return progressPanelBaseHeight_; }

  private:
    void UpdateWorkBarShine(float progress);
    ProgressPanelEntry CreateProgressPanelEntry();
    void ResizeProgressPanel(size_t rows);
    void ApplyProgressPanelHeight(float height);
    void ShowProgressPanel();
    void HideProgressPanel();
    void SetProgressPanelOffsetX(float x);
    float ProgressPanelSlideDistance() const;

    HudContext& hud_;
    // Rows are reused: a refresh adds missing ones and hides surplus ones, and caching the panel
    // again empties the list.
    std::vector<ProgressPanelEntry> progressPanelEntries_;
    // The wanted state, not the node's: it turns false as soon as the slide out begins, while the
    // node is still active.
    bool progressPanelVisible_ = false;
    bool progressPanelHideInProgress_ = false;
    // The height last asked for, which the panel may still be moving towards.
    float progressPanelTargetHeight_ = 0.0f;
    float progressPanelBaseHeight_ = 0.0f;
    TextWidget functionText_;
    TextWidget functionBadgeExpText_;
    Ref<engine::Node> functionBadgeProgressFill_;
    Ref<engine::ui::Image> functionBadgeProgressFillImage_;
    Ref<engine::Node> bottomBarRoot_;
    TextWidget bottomBarProgressText_;
    TextWidget bottomBarLevelText_;
    TextWidget bottomBarExpText_;
    Ref<engine::ui::Image> bottomBarIconImage_;
    std::shared_ptr<engine::Sprite> bottomBarIconDefaultSprite_;
    Ref<engine::Node> bottomBarProgressRoot_;
    Ref<engine::Node> bottomBarProgressFill_;
    Ref<engine::ui::Image> bottomBarProgressFillImage_;
    Ref<engine::ui::Slider> bottomBarProgressSlider_;
    Ref<engine::Node> workBarRoot_;
    TextWidget workBarLabelText_;
    TextWidget workBarStatusText_;
    Ref<engine::ui::Image> workBarIconImage_;
    std::shared_ptr<engine::Sprite> workBarDefaultSprite_;
    Ref<engine::Node> workBarProgressFill_;
    Ref<engine::ui::Image> workBarProgressFillImage_;
    Ref<engine::ui::Slider> workBarProgressSlider_;
    Ref<engine::Node> workBarProgressShine_;
    Ref<engine::Node> progressPanelRoot_;
    Ref<engine::ui::Text> progressPanelHeader_;
    Ref<engine::Node> progressPanelEntriesRoot_;
    engine::Vec2 progressPanelBaseSizeDelta_;
    engine::Vec2 progressPanelBaseAnchoredPosition_;
    engine::Vec2 progressPanelBaseOffsetMin_;
    engine::Vec2 progressPanelBaseOffsetMax_;
    // Height of the panel not covered by its entries node, at least 72; the row heights are added
    // on top of it.
    float progressPanelBaseReserveHeight_ = 0.0f;
    engine::tween::TweenPtr progressPanelResizeTween_;
    // Shared by the slide in and the slide out, so that one can replace the other.
    engine::tween::TweenPtr progressPanelShowTween_;
};

}  // namespace kelpmoor::ui::presenters
