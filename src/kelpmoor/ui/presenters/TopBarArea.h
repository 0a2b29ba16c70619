#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/tween/Tween.h"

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

    // Food or water short of what the day's end takes: its chip's bar and numbers turn warm red.
    static constexpr engine::Color ShortageColor{0.95f, 0.36f, 0.28f, 1.0f};
    // Below a quarter of its HP the shelter's bar breathes between its colour and a deep red,
    // once every HpWarningSeconds.
    static constexpr float HpWarningRatio = 0.25f;
    static constexpr float HpWarningSeconds = 1.4f;
    static constexpr engine::Color HpWarningColor{0.78f, 0.12f, 0.1f, 1.0f};
    // The HP bar's colour at `seconds` of real time for a fill ratio.
    static engine::Color HpFillColor(engine::Color normal, float ratio, float seconds);

    // A resource the player has never had: its chip's icon and numbers are drawn faint (the
    // numbers less so, to stay readable).
    static constexpr float NeverHeldIconAlpha = 0.35f;
    static constexpr float NeverHeldTextAlpha = 0.62f;
    bool IsDimmed(const std::string& resourceId) const {
        return chips_.contains(resourceId) && !everHeld_.contains(resourceId);
    }
    // Where a gain flies to: the centre of the chip's icon in screen pixels; false without one.
    bool ChipIconCentre(const std::string& resourceId, engine::Vec2& screen) const;
    // The chip grows a little and settles back; a pulse already running is not restarted, so
    // gains that land together pulse it once.
    static constexpr float PulseScale = 1.12f;
    static constexpr float PulseUpSeconds = 0.08f;
    static constexpr float PulseDownSeconds = 0.16f;
    void PulseChip(const std::string& resourceId);
    bool IsPulsing(const std::string& resourceId) const;

    const std::map<std::string, ResourceWidget>& ResourceWidgets() const {
        return resourceWidgets_;
    }
    // Each resource's icon as its chip shows it (exact ids): other areas draw the same icons.
    const std::map<std::string, std::shared_ptr<engine::Sprite>>& ResourceIconSprites() const {
        return resourceIconSprites_;
    }

  private:
    struct Chip {
        Ref<engine::Node> node;
        Ref<engine::ui::Image> icon;
        engine::Color iconColor = engine::Color::White();
        engine::tween::TweenPtr pulse;
    };
    void RefreshEverHeld(const std::string& id, int32_t amount);

    HudContext& hud_;
    std::map<std::string, Chip> chips_;
    // Resources known to have been held (some marked in the state, or in store now).
    std::set<std::string> everHeld_;
    std::map<std::string, ResourceWidget> resourceWidgets_;
    std::map<std::string, std::shared_ptr<engine::Sprite>> resourceIconSprites_;
    TextWidget hpText_;
    Ref<engine::ui::Image> hpFillImage_;
    engine::Color hpFillNormalColor_ = engine::Color::White();
    // The chips' text colours as authored, by resource id.
    std::map<std::string, engine::Color> normalTextColors_;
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
