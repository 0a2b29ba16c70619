// The top of the HUD: ten resource chips against their capacity, the shelter's HP and the
// day panel with the day count, the day/night label and icon and the day's progress.
#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/ui/presenters/MainHudText.h"
#include "kelpmoor/ui/presenters/TopBarArea.h"
#include "kelpmoor/ui/views/UiTweens.h"
#include "platform/Log.h"

namespace kelpmoor::ui::presenters {

namespace {

using text::Trim;
using text::TrimEnd;

constexpr const char* kMissingHpText =
    "MainHudPresenter: missing HP text component at TopBar/HpBar/HpText.";

// Node of the first name found as a direct child, else the first found as a descendant.
engine::Node* ChildThenDescendant(engine::Node* root,
                                  std::initializer_list<std::string_view> names) {
    // All names are tried as direct children before any deeper search, so a later name directly
    // under the root wins over an earlier one nested further down.
    for (std::string_view name : names) {
        if (engine::Node* n = engine::ui::FindChild(root, name)) {
            return n;
        }
    }
    for (std::string_view name : names) {
        if (engine::Node* n = engine::ui::FindBelow(root, name)) {
            return n;
        }
    }
    return nullptr;
}

// Sets the fill mode on each call, so fillAmount works as a left-to-right bar whatever type the
// image was authored with. A null image is ignored.
void SetFill(engine::ui::Image* image, float amount) {
    if (!image) {
        return;
    }
    image->type = engine::ui::ImageType::Filled;
    image->fillMethod = engine::ui::FillMethod::Horizontal;
    image->fillOrigin = static_cast<int32_t>(engine::ui::FillOrigin::Left);
    image->fillAmount = amount;
}

}  // namespace

// Recovers the caption from the text on screen by trying separators in turn: the last ASCII space,
// the last ideographic space, then the last slash. Blank text gives an empty label, and
// RefreshResources then writes the numbers alone.
std::string TopBarArea::ExtractLabel(std::string_view text) {
    if (Trim(text).empty()) {
        return {};
    }
    if (size_t space = text.rfind(' '); space != std::string_view::npos) {
        return std::string(TrimEnd(text.substr(0, space)));
    }
    // Reached when there is no ASCII space. Cutting at the start of the match drops the whole
    // multi-byte space as well as the numbers after it.
    if (size_t space = text.rfind("\u3000"); space != std::string_view::npos) {
        return std::string(TrimEnd(text.substr(0, space)));
    }
    // Handles a caption joined to its numbers: "木材12/300" steps back from the slash over "12" and
    // leaves "木材". Text with no slash, or with one at the very start, is returned whole apart from
    // trimming.
    const size_t slash = text.rfind('/');
    if (slash == std::string_view::npos || slash == 0) {
        return std::string(Trim(text));
    }
    // Back over the stock's digits, then over the space before them.
    size_t end = slash;
    // Comparing single bytes works on UTF-8 text, because no byte of a multi-byte character falls
    // in the ASCII digit range.
    while (end > 0 && text[end - 1] >= '0' && text[end - 1] <= '9') {
        --end;
    }
    // The text began with the stock's digits, as in "12/300", so there is no caption to keep.
    if (end == 0) {
        return {};
    }
    std::string_view head = TrimEnd(text.substr(0, end));
    return std::string(head);
}

// Wraps the timer into one day and scales it: with 60-second days, a timer of 130 leaves 10 and
// gives about 0.17. Floor also brings a negative timer into range, so -10 becomes 50. A duration
// below one second counts as one second, which avoids dividing by zero.
float TopBarArea::DayProgress(float dayTimer, float dayDurationSeconds) {
    const float d = std::max(dayDurationSeconds, 1.0f);
    float t = dayTimer - d * std::floor(dayTimer / d);
    t = std::clamp(t, 0.0f, d);
    return t / d;
}

// Turns progress into a brightness curve that is 0 at the day's start and 1 at its middle.
// Brightness reaches one half at about 0.25 and 0.75, so the middle half of the cycle is day and
// both ends are night. Progress 1.0 wraps to 0 and is night.
bool TopBarArea::IsDaytime(float dayProgress) {
    const float f = dayProgress - std::floor(dayProgress);
    const float twoPi = 6.28318530717958647692f;
    const float halfPi = 1.57079632679489661923f;
    const float b =
        std::clamp(std::sin(std::clamp(f, 0.0f, 1.0f) * twoPi - halfPi) * 0.5f + 0.5f, 0.0f, 1.0f);
    return b >= 0.5f;
}

// ---------------------------------------------------------------- caching

void TopBarArea::CacheResourceChips() {
    // The chip maps are rebuilt from the scene. If the top bar is missing they stay empty, and
    // RefreshResources has nothing to loop over.
    resourceWidgets_.clear();
    resourceIconSprites_.clear();
    chips_.clear();
    // Until the next RefreshResources fills this set again, IsDimmed returns true for each chip
    // found below.
    everHeld_.clear();
    if (hud_.gameplay) {
        hud_.gameplay->RememberHeldResources();
    }
    engine::Node* topBar = engine::ui::FindWidget(hud_.Root(), "TopBar");
    if (!topBar) {
        return;
    }
    // The index ties a chip to its resource: ResourceChip_0 shows the first id in TopResourceIds,
    // so reordering the table or renaming nodes changes which stock a chip displays. A missing
    // chip is skipped without shifting the others.
    for (size_t i = 0; i < MainHudTables::TopResourceIds.size(); ++i) {
        engine::Node* chip = engine::ui::FindWidget(topBar, fmt::format("ResourceChip_{}", i));
        if (!chip) {
            continue;
        }
        ResourceWidget widget;
        widget.text = engine::ui::FindWidgetComponent<engine::ui::Text>(chip, "Text");
        if (!widget.text) {
            auto texts = chip->GetComponentsInChildren<engine::ui::Text>(true);
            widget.text = texts.empty() ? nullptr : texts.front();
        }
        if (engine::Node* bar = ChildThenDescendant(chip, {"progressBar", "ProgressBar"})) {
            widget.slider = bar->GetComponent<engine::ui::Slider>();
            engine::Node* fill = bar->FindPath("Fill Area/Fill");
            if (!fill) {
                fill = ChildThenDescendant(bar, {"Fill"});
            }
            widget.fillImage = fill ? fill->GetComponent<engine::ui::Image>() : nullptr;
        }
        // Keeps the bar's colour from before any tint, because RefreshResources overwrites it
        // during a shortage and needs it to change back.
        widget.normalFillColor =
            widget.fillImage ? widget.fillImage->color : engine::Color::White();
        const std::string id = MainHudTables::TopResourceIds[i];
        resourceWidgets_[id] = widget;
        auto* icon = engine::ui::FindWidgetComponent<engine::ui::Image>(chip, "Image");
        if (icon && icon->sprite) {
            resourceIconSprites_[id] = icon->sprite;
        }
        // The icon's colour is stored with the chip so that dimming starts from this value on each
        // refresh instead of from an already faded one.
        chips_[id] = Chip{chip, icon, icon ? icon->color : engine::Color::White(), nullptr};
    }
}

// Adds the id once the runtime confirms that the resource has been held. Nothing removes it before
// the next caching, so later refreshes return at the first check without asking the runtime.
void TopBarArea::RefreshEverHeld(const std::string& id, int32_t amount) {
    if (everHeld_.contains(id)) {
        return;
    }
    if (amount > 0) {
        // Marked as it is seen, so that running out later does not dim it again.
        hud_.gameplay->MarkCounterFlag(
            runtime::systems::GameplayRuntime::HeldResourceCounterPrefix + id);
    }
    // Asked after the flag is marked, so a first gain can clear the dimming in the same refresh.
    if (hud_.gameplay->HasEverHeldResource(id)) {
        everHeld_.insert(id);
    }
}

// Falls back to the chip's own node when it has no icon. On false, the output argument is left
// untouched.
bool TopBarArea::ChipIconCentre(const std::string& resourceId, engine::Vec2& screen) const {
    const auto it = chips_.find(resourceId);
    if (it == chips_.end() || !it->second.node) {
        return false;
    }
    engine::Node* target = it->second.icon ? it->second.icon->GetNode() : it->second.node.Get();
    engine::Vec2 corners[4];
    target->WorldCorners(corners);
    // Corners 0 and 2 are used as opposite corners, so their average is the centre.
    screen = (corners[0] + corners[2]) * 0.5f;
    return true;
}

bool TopBarArea::IsPulsing(const std::string& resourceId) const {
    const auto it = chips_.find(resourceId);
    return it != chips_.end() && it->second.pulse && it->second.pulse->IsActive();
}

// Scales the chip up to 1.12 in 0.08 seconds and back to 1 in 0.16, about a quarter of a second in
// all. An unknown resource or a vanished node is ignored.
void TopBarArea::PulseChip(const std::string& resourceId) {
    const auto it = chips_.find(resourceId);
    if (it == chips_.end() || !it->second.node || IsPulsing(resourceId)) {
        return;
    }
    engine::Node* node = it->second.node.Get();
    using engine::tween::Ease;
    auto& tweens = hud_.World()->Tweens();
    auto sequence = tweens.NewSequence();
    sequence->Append(views::Eased(tweens.Scale(node, PulseScale, PulseUpSeconds), Ease::OutQuad));
    sequence->Append(views::Eased(tweens.Scale(node, 1.0f, PulseDownSeconds), Ease::OutCubic));
    sequence->SetUpdate(true).SetLink(node);
    // Kept so that IsPulsing can tell whether this sequence is still active and PulseChip can skip
    // a second one.
    it->second.pulse = sequence;
}

void TopBarArea::CacheHpBar() {
    engine::Node* root = hud_.Root();
    engine::Node* bar = nullptr;
    // Exact paths come first, in both spellings, and the first match ends the search. The deeper
    // searches below run when none of these paths exists.
    for (const char* path : {"TopBar/HpBar", "TopBar/Hpbar", "HpBar", "Hpbar"}) {
        if ((bar = root->FindPath(path))) {
            break;
        }
    }
    if (!bar) {
        bar = engine::ui::FindBelow(root, "HpBar");
    }
    if (!bar) {
        bar = engine::ui::FindBelow(root, "Hpbar");
    }
    hpText_.text = engine::ui::FindWidgetComponent<engine::ui::Text>(bar, "HpText");
    hpFillImage_ = engine::ui::FindWidgetComponent<engine::ui::Image>(bar, "HpFill");
    // Remembered before RefreshHp tints the image, as the colour that the warning blends from and
    // returns to.
    hpFillNormalColor_ = hpFillImage_ ? hpFillImage_->color : engine::Color::White();
}

void TopBarArea::CacheDayTimePanel() {
    engine::Node* panel = engine::ui::FindWidget(hud_.Root(), "dayTimePanel");
    dayTimePanelRoot_ = panel;
    dayTimePanelLabelText_.text =
        engine::ui::FindWidgetComponent<engine::ui::Text>(panel, "dayTimeLable");
    dayTimePanelDayText_.text =
        engine::ui::FindWidgetComponent<engine::ui::Text>(panel, "dayTimeText");
    dayTimePanelDayIcon_ =
        engine::ui::FindWidgetComponent<engine::ui::Image>(panel, "dayTimeIcon_Day");
    dayTimePanelNightIcon_ =
        engine::ui::FindWidgetComponent<engine::ui::Image>(panel, "dayTimeIcon_Night");
    dayTimePanelProgressSlider_ =
        engine::ui::FindWidgetComponent<engine::ui::Slider>(panel, "progressBar");
    // The two pictures as authored; the night icon itself only lends its picture.
    if (dayTimePanelDayIcon_ && dayTimePanelDayIcon_->sprite) {
        dayTimePanelDaySprite_ = dayTimePanelDayIcon_->sprite;
    }
    if (dayTimePanelNightIcon_ && dayTimePanelNightIcon_->sprite) {
        dayTimePanelNightSprite_ = dayTimePanelNightIcon_->sprite;
    }
    // The day icon's node is the one that stays shown. RefreshDayTimePanel swaps its sprite
    // between the two pictures and keeps the night node hidden.
    if (dayTimePanelDayIcon_) {
        dayTimePanelDayIcon_->GetNode()->SetActive(true);
    }
    if (dayTimePanelNightIcon_) {
        dayTimePanelNightIcon_->GetNode()->SetActive(false);
    }
    // Forces the next refresh to write the label and picture even if day or night has not changed
    // since the last one.
    dayTimePanelCachedIsDayInitialized_ = false;
}

// ---------------------------------------------------------------- refresh

void TopBarArea::RefreshResources() {
    const auto& resources = hud_.gameplay->State().resources;
    const int32_t dayEndNeed = hud_.gameplay->GetDayEndFoodWaterNeed();
    for (auto& [id, widget] : resourceWidgets_) {
        const auto it = resources.find(id);
        // A resource with no entry in the state counts as a stock of 0.
        const int32_t amount = it == resources.end() ? 0 : it->second;
        const int32_t capacity = hud_.gameplay->GetResourceCapacity(id);
        // The bar is clamped but the text is not: 450 held of 300 reads "450/300" with a full bar.
        // A capacity below 1 gives an empty bar instead of a division by zero.
        const float ratio =
            capacity < 1
                ? 0.0f
                : std::clamp(static_cast<float>(amount) / static_cast<float>(capacity), 0.0f, 1.0f);
        if (widget.text) {
            const std::string numbers = fmt::format("{}/{}", amount, capacity);
            // The caption is read back from the chip's current text, so the text written here must
            // keep a form ExtractLabel can split. The space before the numbers makes the next
            // refresh find the same caption.
            const std::string label = ExtractLabel(widget.text->text);
            TextWidget{widget.text}.SetText(label.empty() ? numbers : label + " " + numbers);
        }
        if (widget.slider) {
            widget.slider->minValue = 0.0f;
            widget.slider->maxValue = 1.0f;
            // Set without notifying, so that a display update does not act like the player moving
            // the slider.
            widget.slider->SetValueWithoutNotify(ratio);
        }
        // With a day-end need of 5, a stock of 4 is short and a stock of 5 is not. Other resources
        // and a need of 0 do not trigger the warning.
        const bool short_ = dayEndNeed > 0 && amount < dayEndNeed &&
                            (id == runtime::systems::GameplayRuntime::FoodResourceId ||
                             id == runtime::systems::GameplayRuntime::WaterResourceId);
        if (widget.fillImage) {
            SetFill(widget.fillImage.Get(), ratio);
            widget.fillImage->color = short_ ? ShortageColor : widget.normalFillColor;
        }
        // Must run before the dimmed test, so a resource gained just now is drawn at full
        // strength.
        RefreshEverHeld(id, amount);
        const bool dimmed = !everHeld_.contains(id);
        if (widget.text) {
            // try_emplace stores the text's colour on the first refresh only, before it is
            // overwritten below. Later refreshes start from that stored colour, so neither the red
            // nor the lowered alpha builds up.
            const auto authored = normalTextColors_.try_emplace(id, widget.text->color).first;
            engine::Color color = short_ ? ShortageColor : authored->second;
            if (dimmed) {
                color.a *= NeverHeldTextAlpha;
            }
            widget.text->color = color;
        }
        const auto chip = chips_.find(id);
        if (chip != chips_.end() && chip->second.icon) {
            engine::Color color = chip->second.iconColor;
            if (dimmed) {
                color.a *= NeverHeldIconAlpha;
            }
            chip->second.icon->color = color;
        }
    }
}

engine::Color TopBarArea::HpFillColor(engine::Color normal, float ratio, float seconds) {
    // Written as a negated comparison so that a NaN ratio also returns the normal colour. A ratio
    // of exactly 0.25 is not yet a warning.
    if (!(ratio < HpWarningRatio)) {
        return normal;
    }
    // Soft: a slow breath that never leaves the bar's own colour entirely.
    const float phase = seconds * (2.0f * std::numbers::pi_v<float> / HpWarningSeconds);
    // The blend runs from 0.35 to 0.70: at 0 seconds the cosine is 1 and t is 0.35, and at 0.7
    // seconds, half a cycle, it is -1 and t is 0.70.
    const float t = 0.35f + 0.35f * (0.5f - 0.5f * std::cos(phase));
    return engine::Lerp(normal, HpWarningColor, t);
}

// Needs hud_.gameplay to be set. The warning colour depends on the time of the call, so the
// breathing shows only while this is called repeatedly.
void TopBarArea::RefreshHp() {
    const auto& state = hud_.gameplay->State();
    if (hpText_) {
        hpText_.SetText(fmt::format("HP {} / {}", state.hp, state.maxHp));
    } else {
        hud_.ReportOnce(warnedMissingHpWidgets_, kMissingHpText, true);
    }
    const float fill =
        state.maxHp <= 0
            ? 0.0f
            : std::clamp(static_cast<float>(state.hp) / static_cast<float>(state.maxHp), 0.0f,
                         1.0f);
    SetFill(hpFillImage_.Get(), fill);
    // With no maximum HP the bar is empty and its colour is left alone, since a fill of 0 would
    // otherwise count as a warning.
    if (hpFillImage_ && state.maxHp > 0) {
        const engine::World* world = hud_.Root()->GetWorld();
        const float seconds = world ? world->GetTime().unscaledTime : 0.0f;
        hpFillImage_->color = HpFillColor(hpFillNormalColor_, fill, seconds);
    }
}

void TopBarArea::RefreshDayTimePanel() {
    if (!dayTimePanelRoot_) {
        return;
    }
    const auto& state = hud_.gameplay->State();
    // A count below 1 is shown as day 1.
    const int32_t day = std::max(state.survivalDays, 1);
    if (dayTimePanelDayText_ && day != dayTimePanelCachedDay_) {
        dayTimePanelDayText_.SetText(fmt::format("第{}天", day));
        dayTimePanelCachedDay_ = day;
    }
    const float progress =
        DayProgress(state.dayTimer, hud_.gameplay->Config().GlobalBalance().dayDurationSeconds);
    if (dayTimePanelProgressSlider_) {
        dayTimePanelProgressSlider_->SetValueWithoutNotify(progress);
    }
    const bool isDay = IsDaytime(progress);
    // The progress slider above moves on each call, while the label and picture are rewritten only
    // when day turns to night or back, or after caching.
    if (dayTimePanelCachedIsDayInitialized_ && dayTimePanelCachedIsDay_ == isDay) {
        return;
    }
    dayTimePanelLabelText_.SetText(isDay ? "白天" : "夜晚");
    if (dayTimePanelDayIcon_) {
        dayTimePanelDayIcon_->GetNode()->SetActive(true);
        const auto& picture = isDay ? dayTimePanelDaySprite_ : dayTimePanelNightSprite_;
        // If the wanted picture was not found at caching, the icon keeps the sprite it has.
        if (picture) {
            dayTimePanelDayIcon_->sprite = picture;
        }
    }
    if (dayTimePanelNightIcon_) {
        dayTimePanelNightIcon_->GetNode()->SetActive(false);
    }
    dayTimePanelCachedIsDay_ = isDay;
    dayTimePanelCachedIsDayInitialized_ = true;
}

}  // namespace kelpmoor::ui::presenters
