#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "kelpmoor/ui/presenters/HudContext.h"
#include "kelpmoor/ui/presenters/MainHudWidgets.h"

namespace kelpmoor::ui::presenters {

// The top of the HUD: ten resource chips against their capacity, the shelter's HP and the day
// panel with the day count, the day/night label and icon and the day's progress.
class TopBarArea {
  public:
    explicit TopBarArea(HudContext& hud) : hud_(hud) {}

    // The caption a chip keeps while its numbers change ("木材 12/300" → "木材").
    static std::string ExtractLabel(std::string_view text);
    // Progress through the current day, 0..1.
    static float DayProgress(float dayTimer, float dayDurationSeconds);
    static bool IsDaytime(float dayProgress);
    void CacheResourceChips();
    void CacheDayTimePanel();
    void CacheHpBar();
    void RefreshResources();
    void RefreshHp();
    void RefreshDayTimePanel();

    const std::map<std::string, ResourceWidget>& ResourceWidgets() const {
        return resourceWidgets_;
    }
    // Each resource's icon as its chip shows it (exact ids): other areas draw the same icons.
    const std::map<std::string, std::shared_ptr<engine::Sprite>>& ResourceIconSprites() const {
        return resourceIconSprites_;
    }

  private:
    HudContext& hud_;
    std::map<std::string, ResourceWidget> resourceWidgets_;
    std::map<std::string, std::shared_ptr<engine::Sprite>> resourceIconSprites_;
    TextWidget hpText_;
    Ref<engine::ui::Image> hpFillImage_;
    bool warnedMissingHpWidgets_ = false;
    Ref<engine::Node> dayTimePanelRoot_;
    TextWidget dayTimePanelLabelText_;
    TextWidget dayTimePanelDayText_;
    Ref<engine::ui::Image> dayTimePanelDayIcon_;
    Ref<engine::ui::Image> dayTimePanelNightIcon_;
    std::shared_ptr<engine::Sprite> dayTimePanelDaySprite_;
    std::shared_ptr<engine::Sprite> dayTimePanelNightSprite_;
    Ref<engine::ui::Slider> dayTimePanelProgressSlider_;
    int32_t dayTimePanelCachedDay_ = -1;
    bool dayTimePanelCachedIsDay_ = false;
    bool dayTimePanelCachedIsDayInitialized_ = false;
};

}  // namespace kelpmoor::ui::presenters
