// The function badge (the shelter's level and experience), the bottom bar (the chosen
// function's level) and the work bar (the job being worked, its time left and a moving shine).
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/ui/presenters/CardsArea.h"
#include "kelpmoor/ui/presenters/WorkBarArea.h"
#include "kelpmoor/ui/views/UiBuild.h"
#include "kelpmoor/util/Numbers.h"

namespace kelpmoor::ui::presenters {

namespace {

// Slides a four-character window over the name, so "BarFILL_2" matches at its "FILL" part whatever
// the case. Writing the limit as i + 4 <= size() keeps short names out: with "Bar", 4 <= 3 fails
// at once, whereas size() - 4 would wrap round on an unsigned size.
bool NameHasFill(const std::string& name) {
    for (size_t i = 0; i + 4 <= name.size(); ++i) {
        if (text::EqualsIgnoreCase(std::string_view(name).substr(i, 4), "fill")) {
            return true;
        }
    }
    return false;
}

// A bar's fill: a named fill as a direct child, then as a descendant, else the first image
// under the bar whose name says fill.
engine::Node* FindBarFill(engine::Node* bar) {
    if (!bar) {
        return nullptr;
    }
    for (const char* name : {"Fill", "ProgressFill", "BarFill"}) {
        if (engine::Node* node = engine::ui::FindChild(bar, name)) {
            return node;
        }
    }
    // The deeper search starts after all three names have failed as direct children, so a direct
    // BarFill wins over a Fill nested further down.
    for (const char* name : {"Fill", "ProgressFill", "BarFill"}) {
        if (engine::Node* node = engine::ui::FindBelow(bar, name)) {
            return node;
        }
    }
    for (auto* image : bar->GetComponentsInChildren<engine::ui::Image>(true)) {
        // The bar's own image is passed over: a bar named "FillBar" would otherwise be returned as
        // its own fill, and its track would be resized in place of the fill.
        if (image->GetNode() != bar && NameHasFill(image->GetNode()->Name())) {
            return image->GetNode();
        }
    }
    return nullptr;
}

// Names are given in order of preference, but depth counts first: a later name as a direct child
// beats an earlier name that sits deeper. Null when no name is found.
engine::Node* FindUnder(engine::Node* root, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (engine::Node* node = engine::ui::FindChild(root, name)) {
            return node;
        }
    }
    for (const char* name : names) {
        if (engine::Node* node = engine::ui::FindBelow(root, name)) {
            return node;
        }
    }
    return nullptr;
}

// Accepts null, so callers can pass an optional widget straight in. SetActive is skipped when the
// state already matches, since the refreshes ask for the same state again and again.
void Show(engine::Node* node, bool visible) {
    if (node && node->ActiveSelf() != visible) {
        node->SetActive(visible);
    }
}

// Drives one of three kinds of bar, in this order: a slider, else an image of type Filled through
// its fill amount, else a plain node whose right anchor is moved. For the last kind p = 0.25 puts
// the right edge at a quarter of the parent's width. Values outside 0 to 1 are clamped, and
// nothing is written when the bar already shows p.
void SetBarValue(engine::ui::Slider* slider, engine::Node* fill, engine::ui::Image* fillImage,
                 float p) {
    p = std::clamp(p, 0.0f, 1.0f);
    if (slider) {
        // The range is set before the value because p is a fraction; with whole numbers on, a 0 to
        // 1 slider could show just empty or full.
        slider->minValue = 0.0f;
        slider->maxValue = 1.0f;
        slider->wholeNumbers = false;
        if (slider->Value() != p) {
            // Written without notifying, so that showing progress is not taken for the player
            // moving the slider.
            slider->SetValueWithoutNotify(p);
        }
    } else if (fillImage && fillImage->type == engine::ui::ImageType::Filled) {
        if (fillImage->fillAmount != p) {
            fillImage->fillAmount = p;
        }
    } else if (fill && fill->AnchorMax().x != p) {
        fill->SetAnchorMin({0.0f, fill->AnchorMin().y});
        fill->SetAnchorMax({p, fill->AnchorMax().y});
        // The right offset is cleared so that the edge lies exactly on the anchor; an inset left
        // there would make the bar read short of p.
        fill->SetOffsetMax({0.0f, fill->OffsetMax().y});
    }
}

// Anchors are fractions of the parent and offsets are distances from those anchors. Anchors {0, 0}
// to {1, 0} with offsets {18, 8} to {-18, 28} give a strip along the bottom edge, 20 high, 8 up
// and 18 in from either side.
engine::Node* CreatePanelNode(engine::Node& parent, const char* name, engine::Vec2 anchorMin,
                              engine::Vec2 anchorMax, engine::Vec2 offsetMin,
                              engine::Vec2 offsetMax) {
    engine::Node* node = parent.GetWorld()->CreateUiNode(name, &parent);
    engine::RectLayout layout;
    layout.anchorMin = anchorMin;
    layout.anchorMax = anchorMax;
    layout.offsetMin = offsetMin;
    layout.offsetMax = offsetMax;
    node->SetLayout(layout);
    return node;
}

}  // namespace

// Below ten seconds the tenths matter; above, whole seconds rounded up.
std::string WorkBarArea::FormatWorkBarSeconds(float seconds) {
    // A negative remainder reads as zero. Exactly 10 seconds already takes the whole-second
    // branch.
    seconds = std::max(seconds, 0.0f);
    if (seconds < 10.0f) {
        return util::FormatOneDecimal(seconds) + "s";
    }
    return CardsArea::FormatWholeSeconds(seconds);
}

// ---------------------------------------------------------------- caching

void WorkBarArea::CacheFunctionBadge() {
    // The label is looked for inside the badge, then by path from the root, then by its bare name
    // anywhere the root lookup reaches. The badge and the label are separate finds, so a label can
    // turn up while the badge is still null.
    engine::Node* root = hud_.Root();
    engine::Node* badge = engine::ui::FindWidget(root, "FunctionBadge");
    engine::ui::Text* text = nullptr;
    if (badge) {
        text = engine::ui::FindWidgetComponent<engine::ui::Text>(badge, "FunctionText");
    }
    if (!text) {
        text =
            engine::ui::FindWidgetComponent<engine::ui::Text>(root, "FunctionBadge/FunctionText");
    }
    if (!text) {
        text = engine::ui::FindWidgetComponent<engine::ui::Text>(root, "FunctionText");
    }
    // With keepPrefabWidgetLayout set, no label is built and the text may stay null. Otherwise a
    // found badge is reused and receives just the missing label.
    if (!text && !hud_.settings.keepPrefabWidgetLayout) {
        // A HUD without any badge gets the small one of the code-built layout.
        if (!badge) {
            badge =
                views::build::CreatePanel(*root, "FunctionBadge",
                                          views::build::Anchored({0.18f, 0.765f}, {0.62f, 0.815f}),
                                          engine::Color{0.071f, 0.165f, 0.227f, 0.714f})
                    ->GetNode();
        }
        views::build::LabelStyle style;
        style.fontSize = 28;
        style.bold = true;
        style.alignment = engine::ui::TextAnchor::MiddleLeft;
        style.color = engine::Color{0.941f, 0.965f, 0.957f, 1.0f};
        style.font = hud_.FindUiFont();
        text = views::build::CreateLabel(
            *badge, "FunctionText", views::build::Offset({0, 0.4f}, {1, 1}, {18, 0}, {-18, -4}), "",
            style);
    }
    functionText_.text = text;
    // Cleared before the early return, so that caching again on a HUD without a badge does not
    // leave these pointing at the widgets of an earlier pass.
    functionBadgeExpText_.text = nullptr;
    functionBadgeProgressFill_ = nullptr;
    functionBadgeProgressFillImage_ = nullptr;
    if (!badge) {
        return;
    }
    // From here on missing parts are built whatever keepPrefabWidgetLayout says; that setting
    // governs the label above, not the experience text or the bar.
    auto* exp = engine::ui::FindWidgetComponent<engine::ui::Text>(badge, "BaseExpText");
    if (!exp) {
        engine::Node* node =
            CreatePanelNode(*badge, "BaseExpText", {0, 0}, {1, 0}, {18, 8}, {-18, 28});
        exp = node->AddComponent<engine::ui::Text>();
        exp->fontSize = 18;
        exp->fontStyle = engine::ui::FontStyle::Bold;
        exp->alignment = engine::ui::TextAnchor::MiddleRight;
        exp->color = engine::Color{0.776f, 0.831f, 0.878f, 1.0f};
        exp->text = "0/40";
        // The text is display only and must not catch taps meant for what lies beneath it.
        exp->raycastTarget = false;
        exp->font = hud_.FindUiFont();
    }
    functionBadgeExpText_.text = exp;
    engine::Node* bar = engine::ui::FindWidget(badge, "BaseProgressBar");
    if (!bar) {
        // The bar ends 120 short of the badge's right edge, which leaves that end of the strip to
        // the right-aligned experience text at the same height.
        bar = CreatePanelNode(*badge, "BaseProgressBar", {0, 0}, {1, 0}, {18, 8}, {-120, 24});
        auto* track = bar->AddComponent<engine::ui::Image>();
        track->color = engine::Color{0.145f, 0.188f, 0.251f, 1.0f};
        track->raycastTarget = false;
    }
    engine::Node* fill = FindBarFill(bar);
    if (!fill) {
        // Inset by 2 on each side, so the darker track stays visible as a frame round the fill.
        fill = CreatePanelNode(*bar, "Fill", {0, 0}, {1, 1}, {2, 2}, {-2, -2});
        auto* image = fill->AddComponent<engine::ui::Image>();
        image->color = engine::Color{0.831f, 0.627f, 0.169f, 1.0f};
        image->type = engine::ui::ImageType::Filled;
        image->raycastTarget = false;
    }
    functionBadgeProgressFill_ = fill;
    // A fill that came with the HUD is switched to a horizontal Filled image too, because the
    // badge has no slider and SetBarValue then works through fillAmount. A fill without an Image
    // leaves the image null, and SetBarValue falls back to moving its anchor.
    if (auto* image = fill->GetComponent<engine::ui::Image>()) {
        image->type = engine::ui::ImageType::Filled;
        image->fillMethod = engine::ui::FillMethod::Horizontal;
        image->fillOrigin = 0;
        functionBadgeProgressFillImage_ = image;
    }
}

void WorkBarArea::CacheBottomBar() {
    engine::Node* bar = engine::ui::FindWidget(hud_.Root(), "BottomBar");
    bottomBarRoot_ = bar;
    bottomBarProgressText_.text =
        engine::ui::FindWidgetComponent<engine::ui::Text>(bar, "ProgressText");
    bottomBarLevelText_.text = engine::ui::FindWidgetComponent<engine::ui::Text>(bar, "ProgressLv");
    bottomBarExpText_.text = engine::ui::FindWidgetComponent<engine::ui::Text>(bar, "ExpText");
    bottomBarIconImage_ = nullptr;
    // A name counts only if its node carries an Image; a node called "Image" without one lets the
    // search go on to "Icon".
    for (const char* name : {"Image", "Icon", "FunctionIcon"}) {
        if (engine::Node* node = engine::ui::FindChild(bar, name)) {
            if (auto* image = node->GetComponent<engine::ui::Image>()) {
                bottomBarIconImage_ = image;
                break;
            }
        }
    }
    // Remembered at caching time, because the refresh overwrites the sprite and needs this one for
    // functions that have no icon of their own.
    bottomBarIconDefaultSprite_ = bottomBarIconImage_ ? bottomBarIconImage_->sprite : nullptr;
    // Searched for inside the bottom bar alone, since the work bar may hold a node with the same
    // name.
    engine::Node* progress = bar ? engine::ui::FindWidget(bar, "ProgressBar") : nullptr;
    bottomBarProgressRoot_ = progress;
    bottomBarProgressSlider_ = progress ? progress->GetComponent<engine::ui::Slider>() : nullptr;
    bottomBarProgressFill_ = FindBarFill(progress);
    bottomBarProgressFillImage_ = bottomBarProgressFill_
                                      ? bottomBarProgressFill_->GetComponent<engine::ui::Image>()
                                      : nullptr;
}

void WorkBarArea::CacheWorkBar() {
    // Both spellings of the name are accepted, the lower-case one first. Without a bar the lookups
    // below yield null and RefreshWorkBar returns early.
    engine::Node* bar = engine::ui::FindWidget(hud_.Root(), "workBar");
    bar = bar ? bar : engine::ui::FindWidget(hud_.Root(), "WorkBar");
    workBarRoot_ = bar;
    const auto textUnder = [bar](std::initializer_list<const char*> names) -> engine::ui::Text* {
        engine::Node* node = bar ? FindUnder(bar, names) : nullptr;
        return node ? node->GetComponent<engine::ui::Text>() : nullptr;
    };
    workBarLabelText_.text = textUnder({"workLabel", "Label"});
    workBarStatusText_.text = textUnder({"workText", "Text"});
    engine::Node* icon = bar ? FindUnder(bar, {"workIcon", "Icon"}) : nullptr;
    workBarIconImage_ = icon ? icon->GetComponent<engine::ui::Image>() : nullptr;
    workBarDefaultSprite_ = workBarIconImage_ ? workBarIconImage_->sprite : nullptr;
    engine::Node* progress = bar ? FindUnder(bar, {"workProgressBar", "ProgressBar"}) : nullptr;
    workBarProgressSlider_ = progress ? progress->GetComponent<engine::ui::Slider>() : nullptr;
    workBarProgressFill_ = FindBarFill(progress);
    workBarProgressFillImage_ =
        workBarProgressFill_ ? workBarProgressFill_->GetComponent<engine::ui::Image>() : nullptr;
    // The shine is looked for under the progress bar rather than the whole work bar, since
    // UpdateWorkBarShine measures its sweep by the shine's parent.
    workBarProgressShine_ = progress ? FindUnder(progress, {"Shine", "ProgressShine"}) : nullptr;
    // Label on the left, time on the right; long names run on rather than wrap.
    for (auto [widget, anchor] :
         {std::pair{&workBarLabelText_, engine::ui::TextAnchor::MiddleLeft},
          std::pair{&workBarStatusText_, engine::ui::TextAnchor::MiddleRight}}) {
        if (widget->text) {
            widget->text->alignment = anchor;
            widget->text->horizontalOverflow = engine::ui::HorizontalWrapMode::Overflow;
            widget->text->verticalOverflow = engine::ui::VerticalWrapMode::Truncate;
        }
    }
}

// ---------------------------------------------------------------- refresh

void WorkBarArea::RefreshFunctionBadge() {
    const auto& state = hud_.gameplay->State();
    const std::string& f = state.selectedFunctionId;
    // The id stands in for the name when the function is not in the config or its name there is
    // empty.
    std::string display = f;
    for (const auto& function : hud_.gameplay->Config().Functions()) {
        if (function.id == f) {
            if (!function.name.empty()) {
                display = function.name;
            }
            break;
        }
    }
    const int32_t level = hud_.gameplay->GetFunctionLevel(f);
    const int32_t exp = hud_.gameplay->GetFunctionExp(f);
    const int32_t need = hud_.gameplay->GetExpToNextLevel(f);
    // A need below 1 gives an empty bar instead of a division by zero. With 30 of 120 the result
    // is 0.25; with 130 of 120 the bar stops at full, while the text further down still prints the
    // raw numbers.
    const float functionProgress =
        need < 1 ? 0.0f
                 : std::clamp(static_cast<float>(exp) / static_cast<float>(need), 0.0f, 1.0f);
    // Base experience is raised to at least 0 and the need to at least 1 before use, so the text
    // and the bar agree and the division is always defined.
    const int32_t baseExp = std::max(state.baseExp, 0);
    const int32_t baseNeed = std::max(hud_.gameplay->GetBaseExpToNextLevel(), 1);
    const float baseProgress =
        std::clamp(static_cast<float>(baseExp) / static_cast<float>(baseNeed), 0.0f, 1.0f);

    // The badge shows the base's level, not that of the chosen function. It is written before the
    // bottom bar's early returns, so it stays current even when there is no bottom bar or the bar
    // is hidden.
    functionText_.SetText(
        fmt::format("{} Lv.{}", hud_.gameplay->GetBaseDisplayName(), std::max(state.baseLevel, 1)));
    functionBadgeExpText_.SetText(fmt::format("{}/{}", baseExp, baseNeed));
    SetBarValue(nullptr, functionBadgeProgressFill_.Get(), functionBadgeProgressFillImage_.Get(),
                baseProgress);

    engine::Node* bar = bottomBarRoot_.Get();
    if (!bar) {
        return;
    }
    // For the explore function the whole bar is hidden, and its texts keep their old content until
    // another function is chosen.
    if (text::EqualsIgnoreCase(f, "explore")) {
        Show(bar, false);
        return;
    }
    Show(bar, true);
    if (engine::ui::Image* icon = bottomBarIconImage_.Get()) {
        if (auto sprite = hud_.cards->ResolveWorkIcon(f)) {
            icon->sprite = sprite;
            icon->preserveAspect = true;
            icon->SetEnabled(true);
        } else {
            // Without an icon for the function the cached sprite returns; without that one either,
            // the image is switched off rather than drawn with no sprite.
            icon->sprite = bottomBarIconDefaultSprite_;
            icon->SetEnabled(static_cast<bool>(bottomBarIconDefaultSprite_));
        }
    }
    // With a level text of its own the bar splits name and level; without one both go into the
    // single text, as in "name Lv.3".
    if (bottomBarLevelText_) {
        bottomBarProgressText_.SetText(display);
        bottomBarLevelText_.SetText(fmt::format("Lv.{}", level));
        bottomBarLevelText_.SetVisible(true);
    } else {
        bottomBarProgressText_.SetText(fmt::format("{} Lv.{}", display, level));
    }
    bottomBarExpText_.SetText(fmt::format("{}/{}", exp, need));
    bottomBarExpText_.SetVisible(true);
    Show(bottomBarProgressRoot_.Get(), true);
    SetBarValue(bottomBarProgressSlider_.Get(), bottomBarProgressFill_.Get(),
                bottomBarProgressFillImage_.Get(), functionProgress);
}

void WorkBarArea::RefreshWorkBar() {
    engine::Node* bar = workBarRoot_.Get();
    if (!bar) {
        return;
    }
    const data::JobDefinition* job = nullptr;
    runtime::state::JobRuntimeState* run = nullptr;
    // The job and its runtime state come back through the two arguments, and both must be set
    // before anything below reads them.
    if (!hud_.gameplay->TryGetCurrentActiveJob(job, run) || !job || !run) {
        Show(bar, false);
        // With no running job the bar is emptied as well as hidden, and a progress of 0 makes the
        // shine hide too.
        SetBarValue(workBarProgressSlider_.Get(), workBarProgressFill_.Get(),
                    workBarProgressFillImage_.Get(), 0.0f);
        UpdateWorkBarShine(0.0f);
        return;
    }
    Show(bar, true);
    if (engine::ui::Image* icon = workBarIconImage_.Get()) {
        auto sprite = hud_.cards->ResolveWorkIcon(job->functionId);
        sprite = sprite ? sprite : workBarDefaultSprite_;
        if (icon->sprite != sprite) {
            icon->sprite = sprite;
        }
        if (icon->Enabled() != static_cast<bool>(sprite)) {
            icon->SetEnabled(static_cast<bool>(sprite));
        }
    }
    workBarLabelText_.SetText(text::IsBlank(job->name) ? std::string("工作") : job->name);
    // The interval is held to at least 0.01 s because it divides the elapsed time below. For an
    // interval of 20 s with 12.5 s elapsed, 7.5 s are left and p is 0.625. Elapsed time past the
    // interval is cut to it, giving 0 s left and a full bar.
    const float d = std::max(hud_.gameplay->GetAdjustedInterval(*job), 0.01f);
    const float e = std::clamp(run->elapsedSeconds, 0.0f, d);
    workBarStatusText_.SetText(FormatWorkBarSeconds(std::max(d - e, 0.0f)));
    workBarStatusText_.SetVisible(true);
    const float p = e / d;
    SetBarValue(workBarProgressSlider_.Get(), workBarProgressFill_.Get(),
                workBarProgressFillImage_.Get(), p);
    UpdateWorkBarShine(p);
}

// The shine sweeps across the bar once every 1/0.55 s on real time, whatever the game speed.
void WorkBarArea::UpdateWorkBarShine(float progress) {
    engine::Node* shine = workBarProgressShine_.Get();
    if (!shine) {
        return;
    }
    // At 2 % progress or less the shine is hidden, as there is hardly any fill for it to run over.
    const bool visible = std::clamp(progress, 0.0f, 1.0f) > 0.02f;
    Show(shine, visible);
    if (!visible) {
        return;
    }
    engine::Node* parent = shine->Parent();
    // Both widths are at least 1, so a missing parent or an empty rect still gives a usable
    // distance.
    const float parentWidth = parent ? std::max(parent->GetRect().Size().x, 1.0f) : 1.0f;
    const float width = std::max(shine->GetRect().Size().x, 1.0f);
    const float t = hud_.World() ? hud_.World()->GetTime().unscaledTime : 0.0f;
    // The fractional part of 0.55 t is the position within the current sweep: at t = 3 s, 0.55 * 3
    // = 1.65, so c is 0.65. Taking it from the clock means no sweep state has to be kept between
    // calls.
    const float c = std::clamp(0.55f * t - std::floor(0.55f * t), 0.0f, 1.0f);
    const engine::Vec2 at = shine->AnchoredPosition();
    // For a shine anchored at the bar's left edge with a centred pivot, the sweep starts and ends
    // just outside the bar. With a bar 200 wide and a shine 40 wide, x runs from -20 to -20 + 240
    // = 220, so the jump back happens out of the bar.
    shine->SetAnchoredPosition({-width / 2.0f + (parentWidth + width) * c, at.y});
}

}  // namespace kelpmoor::ui::presenters
