// The side panel that slides in while jobs run: one row per running job, soonest done first,
// the panel growing with its rows.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/ui/presenters/CardsArea.h"
#include "kelpmoor/ui/presenters/WorkBarArea.h"
#include "kelpmoor/ui/views/UiBuild.h"
#include "platform/CultureCompare.h"

namespace kelpmoor::ui::presenters {

namespace {

// Serves as the height of a new row, as its preferred height in the layout, and as the fallback
// when ResizeProgressPanel has no row to measure.
constexpr float kRowHeight = 96.0f;
constexpr float kResizeSeconds = 0.22f;
constexpr float kShowSeconds = 0.26f;
constexpr float kHideSeconds = 0.22f;

void Show(engine::Node* node, bool visible) {
    if (node && node->ActiveSelf() != visible) {
        node->SetActive(visible);
    }
}

// Stretches the entries over the whole panel, less 20 at the right and 25 at the top.
void ApplyDefaultEntriesLayout(engine::Node& entries) {
    engine::RectLayout layout;
    layout.anchorMin = {0, 0};
    layout.anchorMax = {1, 1};
    layout.offsetMin = {0, 0};
    layout.offsetMax = {-20, -25};
    entries.SetLayout(layout);
}

// A copy of the header text, for the rows' own texts.
engine::ui::Text* CopyText(const engine::ui::Text& header, engine::Node& parent, const char* name,
                           int maxSize, engine::ui::TextAnchor alignment) {
    engine::Node* node = parent.GetWorld()->CreateUiNode(name, &parent);
    auto* text = node->AddComponent<engine::ui::Text>();
    text->font = header.font;
    text->fontStyle = header.fontStyle;
    text->color = header.color;
    // The size is a cap, not a fixed value: with a cap of 28, a header of 36 gives 28 and a header
    // of 20 stays at 20.
    text->fontSize = std::min(header.fontSize, maxSize);
    text->alignment = alignment;
    text->horizontalOverflow = engine::ui::HorizontalWrapMode::Overflow;
    text->verticalOverflow = engine::ui::VerticalWrapMode::Truncate;
    text->raycastTarget = false;
    return text;
}

}  // namespace

// Measures the panel at rest and prepares the node that holds the rows. Later sliding and resizing
// work from the base values taken here, so this must run while the panel stands in its normal
// place. When the panel or its header is missing, the references stay null and
// RefreshProgressPanel does nothing.
void WorkBarArea::CacheProgressPanel() {
    progressPanelEntries_.clear();
    progressPanelHeader_ = nullptr;
    progressPanelEntriesRoot_ = nullptr;
    engine::Node* panel = engine::ui::FindWidget(hud_.Root(), "ProgressPanel");
    progressPanelRoot_ = panel;
    if (!panel) {
        return;
    }
    progressPanelBaseSizeDelta_ = panel->SizeDelta();
    progressPanelBaseAnchoredPosition_ = panel->AnchoredPosition();
    progressPanelBaseOffsetMin_ = panel->OffsetMin();
    progressPanelBaseOffsetMax_ = panel->OffsetMax();
    progressPanelBaseHeight_ = std::max(panel->GetRect().Size().y, 0.0f);
    progressPanelTargetHeight_ = progressPanelBaseHeight_;
    // A panel that is already active counts as shown, so the first job does not make it slide in.
    progressPanelVisible_ = panel->ActiveSelf();
    progressPanelHideInProgress_ = false;

    auto* header = engine::ui::FindWidgetComponent<engine::ui::Text>(panel, "Text (TMP)");
    header = header ? header : engine::ui::FindWidgetComponent<engine::ui::Text>(panel, "Text");
    progressPanelHeader_ = header;
    // The rows copy font, style and colour from the header, so without one no rows are prepared.
    if (!header) {
        return;
    }
    if (!hud_.settings.keepPrefabWidgetLayout) {
        engine::RectLayout top;
        top.anchorMin = {0, 1};
        top.anchorMax = {1, 1};
        top.pivot = {0.5f, 1};
        // The header becomes a strip 48 high, from 8 to 56 below the panel's top edge.
        top.offsetMin = {16, -56};
        top.offsetMax = {-16, -8};
        header->GetNode()->SetLayout(top);
    }
    engine::Node* entries = engine::ui::FindChild(panel, "Entries");
    const bool created = !entries;
    if (created) {
        entries = panel->GetWorld()->CreateUiNode("Entries", panel);
    }
    auto* rows = entries->GetComponent<engine::ui::VerticalLayoutGroup>();
    if (!rows) {
        rows = entries->AddComponent<engine::ui::VerticalLayoutGroup>();
    }
    // An Entries node that was just created has no layout of its own to keep, so it gets the
    // default even when the settings keep the prefab's layout.
    if (created || !hud_.settings.keepPrefabWidgetLayout) {
        ApplyDefaultEntriesLayout(*entries);
        rows->childAlignment = engine::ui::TextAnchor::UpperCenter;
        rows->spacing = 10.0f;
        rows->padding.left = 16;
        rows->padding.right = 16;
        // Together with the 25 the entries node is set down, the first row starts 97 below the
        // panel's top, clear of the header box that ends at 56 in the layout above.
        rows->padding.top = 72;
        rows->padding.bottom = 16;
        // The group stretches the rows in width but leaves their height alone, so the height set
        // on each row holds.
        rows->childControlHeight = false;
        rows->childControlWidth = true;
        rows->childForceExpandHeight = false;
        rows->childForceExpandWidth = true;
    }
    progressPanelEntriesRoot_ = entries;
    // Read after the layout above has been applied, since that changes the size of the entries
    // node.
    const float a = std::max(entries->GetRect().Size().y, 0.0f);
    if (progressPanelBaseHeight_ <= 0.01f) {
        // Used when the panel's own rect gives no height: entries 200 high give 296, entries 100
        // high give the minimum of 260.
        progressPanelBaseHeight_ = std::max(a + 96.0f, 260.0f);
        progressPanelTargetHeight_ = progressPanelBaseHeight_;
    }
    // A panel 400 high with entries 375 high leaves 25, which is raised to 72.
    progressPanelBaseReserveHeight_ = std::max(progressPanelBaseHeight_ - a, 72.0f);
}

// Builds one row under the entries node: title and time on the top line, the bar below. It
// dereferences the entries node and the header, so both must be set; RefreshProgressPanel checks
// that before calling.
ProgressPanelEntry WorkBarArea::CreateProgressPanelEntry() {
    engine::Node& entries = *progressPanelEntriesRoot_;
    engine::World& world = *entries.GetWorld();
    engine::Node* row = world.CreateUiNode(fmt::format("Job_{}", entries.ChildCount()), &entries);
    engine::RectLayout layout;
    layout.anchorMin = {0, 1};
    layout.anchorMax = {1, 1};
    layout.pivot = {0.5f, 1};
    layout.offsetMin = {0, -kRowHeight};
    layout.offsetMax = {0, 0};
    row->SetLayout(layout);
    // ResizeProgressPanel reads this value back from the first row when it works out the panel's
    // height.
    row->AddComponent<engine::ui::LayoutElement>()->preferredHeight = kRowHeight;

    ProgressPanelEntry entry;
    entry.root = row;
    const engine::ui::Text& header = *progressPanelHeader_;
    auto* title = CopyText(header, *row, "Title", 28, engine::ui::TextAnchor::MiddleLeft);
    engine::RectLayout titleBox;
    titleBox.anchorMin = {0, 1};
    titleBox.anchorMax = {1, 1};
    titleBox.pivot = {0.5f, 1};
    titleBox.offsetMin = {0, -34};
    titleBox.offsetMax = {0, 0};
    title->GetNode()->SetLayout(titleBox);
    entry.title.text = title;
    // The time left shares the title's line at its right end, as large as the title, clear of
    // the bar: over the bar's track it could not be read.
    auto* time = CopyText(header, *row, "Time", 28, engine::ui::TextAnchor::MiddleRight);
    // Title and time use the same box and are kept apart by alignment, left and right.
    engine::RectLayout timeBox = titleBox;
    time->GetNode()->SetLayout(timeBox);
    entry.time.text = time;

    engine::RectLayout barBox;
    barBox.anchorMin = {0, 0};
    barBox.anchorMax = {1, 0};
    // The bar lies 30 to 55 above the row's bottom. The title line ends 34 below the top of the 96
    // high row, which is 62 above the bottom, so 7 remain between them. The right edge reaches 20
    // beyond the row.
    barBox.offsetMin = {0, 30};
    barBox.offsetMax = {20, 55};
    auto* fillImage =
        views::build::CreateFilledBar(*row, barBox, engine::Color{0.122f, 0.169f, 0.216f, 0.667f},
                                      engine::Color{0.941f, 0.788f, 0.443f, 1.0f});
    // The helper returns the fill's image, so the bar itself is reached as the parent of the
    // fill's node.
    engine::Node* fill = fillImage->GetNode();
    engine::Node* bar = fill->Parent();
    entry.bar = bar;
    entry.fill = fill;
    entry.fillImage = fillImage;
    return entry;
}

// Collects one snapshot per active job and sorts them. The snapshots hold pointers into the job
// definitions and the live runtime state, so they are for use at once and must not be kept across
// a change to the active jobs.
std::vector<JobProgressSnapshot> WorkBarArea::BuildJobProgressSnapshots() const {
    std::vector<JobProgressSnapshot> snapshots;
    if (!hud_.gameplay) {
        return snapshots;
    }
    auto& jobs = hud_.gameplay->State().activeJobs;
    for (auto it = jobs.begin(); it != jobs.end(); ++it) {
        runtime::state::JobRuntimeState& run = it.value();
        const data::JobDefinition* job = hud_.gameplay->FindJob(run.jobId);
        // A running entry whose id no longer resolves to a job is left out, as it has neither a
        // name nor an interval to show.
        if (!job) {
            continue;
        }
        JobProgressSnapshot s;
        s.job = job;
        s.runtime = &run;
        // Held to at least 0.01 s because it is the divisor below. An interval of 8 s with 2 s
        // elapsed gives 6 s left and a progress of 0.25.
        s.durationSeconds = std::max(hud_.gameplay->GetAdjustedInterval(*job), 0.01f);
        s.remainSeconds = std::max(s.durationSeconds - run.elapsedSeconds, 0.0f);
        s.progress = std::clamp(run.elapsedSeconds / s.durationSeconds, 0.0f, 1.0f);
        snapshots.push_back(s);
    }
    // Ties on time left go by function id, then by job name under culture rules; the stable sort
    // keeps full ties in the order of activeJobs, so equal rows do not swap between refreshes.
    // Times are compared exactly, since a tolerance could make a equal b and b equal c but not a
    // equal c, which a sort cannot handle.
    std::stable_sort(snapshots.begin(), snapshots.end(), [](const auto& a, const auto& b) {
        if (a.remainSeconds != b.remainSeconds) {
            return a.remainSeconds < b.remainSeconds;
        }
        if (a.job->functionId != b.job->functionId) {
            return a.job->functionId < b.job->functionId;
        }
        return platform::CompareCulture(a.job->name, b.job->name) < 0;
    });
    return snapshots;
}

void WorkBarArea::RefreshProgressPanel() {
    engine::Node* panel = progressPanelRoot_.Get();
    if (!panel || !progressPanelHeader_ || !progressPanelEntriesRoot_) {
        return;
    }
    const auto snapshots = BuildJobProgressSnapshots();
    // With no jobs left the panel heads back to its base height while it slides out, so it does
    // not keep the size of the last list.
    if (snapshots.empty()) {
        ApplyProgressPanelHeight(progressPanelBaseHeight_);
        HideProgressPanel();
        return;
    }
    ShowProgressPanel();
    // Rows are added before the resize, which measures the first of them. They are not removed
    // when jobs end.
    while (progressPanelEntries_.size() < snapshots.size()) {
        progressPanelEntries_.push_back(CreateProgressPanelEntry());
    }
    ResizeProgressPanel(snapshots.size());
    for (size_t i = 0; i < progressPanelEntries_.size(); ++i) {
        ProgressPanelEntry& entry = progressPanelEntries_[i];
        // Rows belong to a place in the order, not to a job: when the sorting changes, row i takes
        // on the texts and bar of the job now in place i.
        Show(entry.root.Get(), i < snapshots.size());
        if (i >= snapshots.size()) {
            continue;
        }
        const JobProgressSnapshot& s = snapshots[i];
        std::string function = s.job->functionId;
        for (const auto& f : hud_.gameplay->Config().Functions()) {
            if (f.id == s.job->functionId) {
                if (!f.name.empty()) {
                    function = f.name;
                }
                break;
            }
        }
        entry.title.SetText(function + " / " + s.job->name);
        entry.time.SetText("剩余 " + CardsArea::FormatWholeSeconds(s.remainSeconds));
        if (entry.fillImage) {
            if (entry.fillImage->fillAmount != s.progress) {
                entry.fillImage->fillAmount = s.progress;
            }
        } else if (entry.fill && entry.fill->AnchorMax().x != s.progress) {
            entry.fill->SetAnchorMax({s.progress, entry.fill->AnchorMax().y});
        }
    }
}

// Computes the height the rows need and never goes below the base height. With spacing 10,
// paddings 72 and 16, rows of 96, a reserve of 72 and a base of 260, three rows need 72 + 20 + 288
// + 88 = 468. One row needs 256, so the panel stays at 260.
void WorkBarArea::ResizeProgressPanel(size_t rows) {
    if (rows == 0 || !progressPanelEntriesRoot_) {
        return;
    }
    float spacing = 10.0f;
    float top = 72.0f;
    float bottom = 16.0f;
    // Spacing and padding come from the actual layout group, so a layout kept from the prefab is
    // measured with its own numbers rather than the defaults above.
    if (auto* layout = progressPanelEntriesRoot_->GetComponent<engine::ui::VerticalLayoutGroup>()) {
        spacing = layout->spacing;
        top = static_cast<float>(layout->padding.top);
        bottom = static_cast<float>(layout->padding.bottom);
    }
    float rowHeight = kRowHeight;
    if (!progressPanelEntries_.empty() && progressPanelEntries_.front().root) {
        if (auto* element =
                progressPanelEntries_.front().root->GetComponent<engine::ui::LayoutElement>();
            element && element->preferredHeight > 1.0f) {
            rowHeight = element->preferredHeight;
        }
    }
    const float n = static_cast<float>(rows);
    const float wanted =
        std::max(progressPanelBaseHeight_, std::max(progressPanelBaseReserveHeight_, 72.0f) +
                                               spacing * (n - 1.0f) + rowHeight * n + top + bottom);
    ApplyProgressPanelHeight(wanted);
}

// Compares with the target height, not the current one. Refreshes that ask for the same height
// again therefore return here and do not restart a resize that is still running.
void WorkBarArea::ApplyProgressPanelHeight(float height) {
    engine::Node* panel = progressPanelRoot_.Get();
    if (!panel || height <= 0.01f || std::abs(height - progressPanelTargetHeight_) <= 0.1f) {
        return;
    }
    progressPanelTargetHeight_ = height;
    if (progressPanelResizeTween_) {
        progressPanelResizeTween_->Kill();
        progressPanelResizeTween_ = nullptr;
    }
    const float base = progressPanelBaseHeight_;
    // With the vertical anchors apart, sizeDelta.y is not the panel's height, so this case moves
    // the bottom edge at once, without a tween. The edge is computed from the cached base offset,
    // so repeated calls do not add up.
    if (std::abs(panel->AnchorMax().y - panel->AnchorMin().y) > 0.0001f) {
        // Stretched: the bottom edge moves down by the extra height.
        const float bottom = progressPanelBaseOffsetMin_.y - std::max(height - base, 0.0f);
        if (std::abs(panel->OffsetMin().y - bottom) > 0.05f) {
            panel->SetOffsetMin({panel->OffsetMin().x, bottom});
        }
        return;
    }
    const float current = panel->SizeDelta().y;
    if (std::abs(current - height) <= 0.05f) {
        return;
    }
    const float baseY = progressPanelBaseAnchoredPosition_.y;
    // Moves the pivot so that the top edge stays put. Growing from 260 to 468 with a pivot of 0.5
    // lowers it by 208 * 0.5 = 104; with the pivot at the top, 1, it does not move.
    const float targetY = baseY - (height - base) * (1.0f - panel->Pivot().y);
    // The tween holds a reference to the node and tests it at each step, so it needs nothing from
    // this object while it runs.
    Ref<engine::Node> node = panel;
    auto tween = hud_.World()->Tweens().Float(
        [node] { return node ? node->SizeDelta().y : 0.0f; },
        [node, base, baseY, targetY, height](float h) {
            if (!node) {
                return;
            }
            // Just the height and the vertical position are written here; x is read back at each
            // step, so a slide running at the same time is not undone.
            node->SetSizeDelta({node->SizeDelta().x, h});
            // Position follows height: halfway from base to target, the panel has made half of its
            // downward move. When the target is the base height the divisor would be zero, so t is
            // 1, and targetY equals baseY then.
            const float t = std::abs(height - base) <= 0.0001f
                                ? 1.0f
                                : std::clamp((h - base) / (height - base), 0.0f, 1.0f);
            node->SetAnchoredPosition({node->AnchoredPosition().x, baseY + t * (targetY - baseY)});
        },
        height, kResizeSeconds);
    tween->SetEase(engine::tween::Ease::OutCubic);
    tween->SetUpdate(true);
    tween->SetLink(panel);
    progressPanelResizeTween_ = tween;
}

// Slightly more than half the panel's width, within limits: a width of 800 gives 440, 300 gives
// 240 and 2000 gives 640. A panel with no measured width slides 420.
float WorkBarArea::ProgressPanelSlideDistance() const {
    engine::Node* panel = progressPanelRoot_.Get();
    const float width = panel ? panel->GetRect().Size().x : 0.0f;
    return width > 1.0f ? std::clamp(width * 0.55f, 240.0f, 640.0f) : 420.0f;
}

// x is the distance from the resting place, and 0 is home. Both edges move by the same amount, so
// the width is unchanged, and y is read back so that a resize in progress keeps its effect.
void WorkBarArea::SetProgressPanelOffsetX(float x) {
    engine::Node* panel = progressPanelRoot_.Get();
    if (!panel) {
        return;
    }
    panel->SetOffsetMin({progressPanelBaseOffsetMin_.x + x, panel->OffsetMin().y});
    panel->SetOffsetMax({progressPanelBaseOffsetMax_.x + x, panel->OffsetMax().y});
}

// Runs at each refresh that has jobs, but starts a slide only when the panel is not already shown.
void WorkBarArea::ShowProgressPanel() {
    engine::Node* panel = progressPanelRoot_.Get();
    if (!panel) {
        return;
    }
    if (progressPanelHideInProgress_) {
        // A job started while the panel slid out: it stands back in place at once.
        if (progressPanelShowTween_) {
            // The slide out has to be stopped first, or it would go on moving the panel and switch
            // it off at its end.
            progressPanelShowTween_->Kill();
            progressPanelShowTween_ = nullptr;
        }
        progressPanelHideInProgress_ = false;
        SetProgressPanelOffsetX(0.0f);
        progressPanelVisible_ = true;
    }
    // Also true during the slide in, which therefore runs on instead of starting again at the next
    // refresh.
    if (progressPanelVisible_) {
        Show(panel, true);
        return;
    }
    progressPanelVisible_ = true;
    Show(panel, true);
    const float distance = ProgressPanelSlideDistance();
    // Set to the starting place right away, so the panel is not seen at home before the tween's
    // first step.
    SetProgressPanelOffsetX(distance);
    if (progressPanelShowTween_) {
        progressPanelShowTween_->Kill();
    }
    // The tween's reading and writing functions share this value, which lives as long as either of
    // them does.
    auto offset = std::make_shared<float>(distance);
    auto tween = hud_.World()->Tweens().Float([offset] { return *offset; },
                                              [this, offset](float x) {
                                                  *offset = x;
                                                  SetProgressPanelOffsetX(x);
                                              },
                                              0.0f, kShowSeconds);
    tween->SetEase(engine::tween::Ease::OutCubic);
    tween->SetUpdate(true);
    tween->SetLink(panel);
    progressPanelShowTween_ = tween;
}

// Runs at each refresh without jobs; the flag for a slide already under way keeps these calls from
// restarting it.
void WorkBarArea::HideProgressPanel() {
    engine::Node* panel = progressPanelRoot_.Get();
    if (!panel || progressPanelHideInProgress_) {
        return;
    }
    // Cleared before the slide begins, because the completion step below switches the panel off
    // only while this is false.
    progressPanelVisible_ = false;
    if (!panel->ActiveSelf()) {
        progressPanelHideInProgress_ = false;
        return;
    }
    if (progressPanelShowTween_) {
        progressPanelShowTween_->Kill();
    }
    progressPanelHideInProgress_ = true;
    // Starts from where the panel stands now: if it was still 100 from home while sliding in, the
    // slide out goes on from 100 without a jump.
    auto offset = std::make_shared<float>(panel->OffsetMin().x - progressPanelBaseOffsetMin_.x);
    auto tween = hud_.World()->Tweens().Float([offset] { return *offset; },
                                              [this, offset](float x) {
                                                  *offset = x;
                                                  SetProgressPanelOffsetX(x);
                                              },
                                              ProgressPanelSlideDistance(), kHideSeconds);
    tween->SetEase(engine::tween::Ease::InCubic);
    tween->SetUpdate(true);
    tween->SetLink(panel);
    tween->OnComplete([this] {
        progressPanelHideInProgress_ = false;
        progressPanelShowTween_ = nullptr;
        // Checked again in case the panel has been wanted back since the slide began. It is
        // switched off before being moved home, so the move is not seen and the next show starts
        // from the base position.
        if (!progressPanelVisible_ && progressPanelRoot_) {
            progressPanelRoot_->SetActive(false);
            SetProgressPanelOffsetX(0.0f);
        }
    });
    progressPanelShowTween_ = tween;
}

// Stops the resize and the slide and drops their handles, leaving the panel at whatever place and
// height they had reached.
void WorkBarArea::KillProgressPanelTweens() {
    for (engine::tween::TweenPtr* tween : {&progressPanelResizeTween_, &progressPanelShowTween_}) {
        if (*tween) {
            (*tween)->Kill();
            *tween = nullptr;
        }
    }
    // The slide out may have been stopped before its completion step cleared this flag; left set,
    // it would make HideProgressPanel return without doing anything.
    progressPanelHideInProgress_ = false;
}

}  // namespace kelpmoor::ui::presenters
