// The pirate chip in the status bar and the battle panel: the result of a resolved wave, held
// back while the sea scene's ship sails in; a lost battle can be reversed by a video.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/ui/presenters/MessagesArea.h"
#include "kelpmoor/ui/presenters/PiratesArea.h"
#include "kelpmoor/ui/presenters/TopBarArea.h"

namespace kelpmoor::ui::presenters {

namespace {

// When nothing matches, the widget comes back with a null text, which is what CaptionOf tests
// before trying its second place.
TextWidget TextAt(engine::Node* root, std::string_view name) {
    TextWidget widget;
    widget.text = engine::ui::FindWidgetComponent<engine::ui::Text>(root, name);
    return widget;
}

// Null when the node is missing; ShowButton, CaptionOf and VideoButtonBand accept that, so a
// template may leave a button out.
engine::ui::Button* ButtonAt(engine::Node* root, std::string_view name) {
    engine::Node* node = engine::ui::FindWidget(root, name);
    return node ? engine::ui::EnsureTintButton(node) : nullptr;
}

// A caption named in the dialog wins; otherwise the button's own "Text" node is used.
TextWidget CaptionOf(engine::Node* dialog, std::string_view name, engine::ui::Button* button) {
    TextWidget caption = TextAt(dialog, name);
    if (!caption.text && button) {
        caption.text = engine::ui::FindWidgetComponent<engine::ui::Text>(button->GetNode(), "Text");
    }
    return caption;
}

// A null button is ignored, so RefreshPiratePanel can pass each one without checking which the
// template has.
void ShowButton(engine::ui::Button* button, bool visible, bool interactable) {
    if (!button) {
        return;
    }
    button->GetNode()->SetActive(visible);
    button->interactable = interactable;
}

// Every node under `container` whose name starts with "resChip_", hidden ones included.
void CollectChips(engine::Node* container, std::vector<engine::Node*>& chips) {
    for (size_t i = 0; i < container->ChildCount(); ++i) {
        engine::Node* child = container->Child(i);
        if (child->Name().starts_with("resChip_")) {
            chips.push_back(child);
        }
        // The search also goes on below a matching chip, and a parent is listed before its
        // children.
        CollectChips(child, chips);
    }
}

// The rectangles of `node` and everything under it, in the local space of `space` (an
// ancestor): the extent a chip draws with its label.
void GrowBounds(const engine::Node* node, const engine::Node* space, float& minX, float& minY,
                float& maxX, float& maxY) {
    // A node that is not UI adds no rectangle itself, but its children are still visited below.
    if (node->IsUi()) {
        // Each parent's transform is applied on the left while walking up, and the walk stops
        // before `space`, whose own transform must stay out for the result to be in its local
        // coordinates.
        engine::Affine m = node->LocalToParent();
        for (const engine::Node* n = node->Parent(); n && n != space; n = n->Parent()) {
            m = n->LocalToParent() * m;
        }
        const engine::Rect r = node->GetRect();
        // All four corners are mapped, because under rotation or a negative scale any of them can
        // become the extreme one.
        for (const engine::Vec2 corner :
             {engine::Vec2{r.x, r.y}, engine::Vec2{r.x + r.width, r.y},
              engine::Vec2{r.x, r.y + r.height}, engine::Vec2{r.x + r.width, r.y + r.height}}) {
            const engine::Vec2 p = m.Apply(corner);
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
    }
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        GrowBounds(node->Child(i), space, minX, minY, maxX, maxY);
    }
}

// How far the video button's top stands above the confirm button's, both children of the
// dialog: the band a victory, without the video, leaves empty. Zero when they are not laid out
// that way.
float VideoButtonBand(engine::Node* dialog, engine::ui::Button* video,
                      engine::ui::Button* confirm) {
    if (!video || !confirm) {
        return 0.0f;
    }
    const engine::Node* a = video->GetNode();
    const engine::Node* b = confirm->GetNode();
    if (a->Parent() != dialog || b->Parent() != dialog) {
        return 0.0f;
    }
    const float height = dialog->GetRect().height;
    // Both tops are measured from the dialog's bottom edge, so they can be subtracted. In a dialog
    // 400 high, a video button with anchor 0 and offset 130 and a confirm button with anchor 0 and
    // offset 70 give 130 - 70 = 60.
    const float top = a->AnchorMax().y * height + a->OffsetMax().y;
    const float below = b->AnchorMax().y * height + b->OffsetMax().y;
    return std::max(top - below, 0.0f);
}

// Used for the template's own chips and for later copies alike. Icon and count may be null, and
// the refresh checks each before use.
PirateResourceChipWidget ChipWidget(engine::Node* node) {
    return {node, node->GetComponent<engine::ui::Image>(),
            engine::ui::FindWidgetComponent<engine::ui::Text>(node, "resCountText")};
}

}  // namespace

// The chip grid: the template's own size and place, and how wide a chip draws with its label,
// which sets the columns' step and the content's width.
void PiratesArea::CachePirateResourceChips(PiratePanelWidget& w, engine::Node* reward) {
    engine::Node* viewport = engine::ui::FindWidget(reward, "ResourceViewport");
    engine::Node* content = viewport ? engine::ui::FindWidget(viewport, "Content") : nullptr;
    // Without a viewport and content the chips are looked for under the reward node itself;
    // resourceContent then stays null and the refresh skips the width and scroll work.
    engine::Node* container = content ? content : reward;
    w.resourceViewport = viewport;
    w.resourceContent = content;
    w.resourceScrollRect = viewport ? viewport->GetComponent<engine::ui::ScrollRect>() : nullptr;
    std::vector<engine::Node*> chips;
    CollectChips(container, chips);
    // Sorting by name puts resChip_0 before resChip_1 whatever their order in the tree. The column
    // step is measured between the first two, and entries fill the chips in this order. Equal
    // names keep their tree order.
    std::stable_sort(chips.begin(), chips.end(),
                     [](engine::Node* a, engine::Node* b) { return a->Name() < b->Name(); });
    for (engine::Node* node : chips) {
        w.resourceChips.push_back(ChipWidget(node));
    }
    w.resourceTemplate = engine::ui::FindWidget(container, "resChip_0");
    if (engine::Node* templ = w.resourceTemplate.Get()) {
        const engine::Vec2 size = templ->SizeDelta();
        // A template with no usable width of its own falls back to a fixed one.
        w.resourceChipWidth = size.x > 1.0f ? size.x : 37.41f;
        w.resourceChipBasePosition = templ->AnchoredPosition();
        // GrowBounds needs `content` above the template to stop at; otherwise the drawn sizes keep
        // their defaults.
        if (content && templ->IsDescendantOf(content)) {
            // The limits start inside out, so the first corner replaces all four.
            float minX = std::numeric_limits<float>::max();
            float minY = minX;
            float maxX = std::numeric_limits<float>::lowest();
            float maxY = maxX;
            GrowBounds(templ, content, minX, minY, maxX, maxY);
            const float cx = 0.5f * (minX + maxX);
            const float ex = 0.5f * (maxX - minX);
            const float ey = 0.5f * (maxY - minY);
            // A chip drawn from x = 6 to x = 66 has its centre at 36 and half width 30, which
            // gives a drawn width of 60, a left margin of 6 and a right edge of 66. The margin
            // stops at zero, so a label hanging out on the left does not shorten the content.
            w.resourceChipVisualWidth = std::max(size.x, 2.0f * ex);
            w.resourceChipFirstLeft = std::max(cx - ex, 0.0f);
            w.resourceChipFirstRight = cx + ex;
            w.resourceChipVisualHeight = std::max(size.y, 2.0f * ey);
            // Twice the first row's distance from the middle mirrors the second row below it: with
            // y = 20 and a drawn height of 36 the step is 40, and the rows stand at 20 and -20. A
            // taller chip widens the step so that the rows do not overlap.
            w.resourceChipRowStep =
                std::max(w.resourceChipVisualHeight, 2.0f * std::abs(w.resourceChipBasePosition.y));
        }
    }
    const float step =
        chips.size() >= 2 ? chips[1]->AnchoredPosition().x - chips[0]->AnchoredPosition().x : 0.0f;
    // Chips at x = 20 and x = 95 give a step of 75. A single chip, or two stacked in one column,
    // gives no usable step, so the drawn width plus a gap of 12 is taken: 60 becomes 72.
    w.resourceChipStep = step > 1.0f ? step : w.resourceChipVisualWidth + 12.0f;
}

// Looks up the status chip and the battle panel by name and keeps what it finds. It has to run
// before WireButtons and the refreshes, which read only these stored references.
void PiratesArea::CachePirateWidgets() {
    engine::Node* hud = hud_.Root();
    // A new binding starts without the last game's loot and messages.
    held_.clear();
    resolvingUpdate_ = false;
    pirateStatus_ = {};
    engine::Node* chip = engine::ui::FindWidget(hud, "StatusBar/PirateStatusChip");
    if (!chip) {
        chip = engine::ui::FindWidget(hud, "PirateStatusChip");
    }
    if (chip) {
        pirateStatus_.countdown = TextAt(chip, "CountdownText");
        pirateStatus_.defense = TextAt(chip, "DefenseText");
        pirateStatus_.nextStrength = TextAt(chip, "NextPirateText");
    }
    pirateStatusRoot_ = chip;

    // Emptied as a whole because CachePirateResourceChips appends; a second binding would
    // otherwise keep the old chips in front of the new ones.
    piratePanelWidget_ = {};
    piratePanel_ = engine::ui::FindWidget(hud, "PiratePanel");
    if (!piratePanel_) {
        piratePanel_ = engine::ui::FindWidget(hud, "HUD_PiratePanel");
    }
    engine::Node* panel = piratePanel_.Get();
    if (!panel) {
        // The root stays null here, and RefreshPiratePanel and HoldingBattle both take that to
        // mean there is no panel.
        return;
    }
    PiratePanelWidget& w = piratePanelWidget_;
    w.root = panel;
    engine::Node* dialog = engine::ui::FindWidget(panel, "Dialog");
    // Only a real Dialog node is recorded. Without one the lookups below use the panel, but
    // w.dialog stays null, so the refresh never resizes the panel itself.
    w.dialog = dialog;
    if (!dialog) {
        dialog = panel;
    }
    w.resultIcon = TextAt(dialog, "ResultIconText");
    w.winTitle = TextAt(dialog, "winTitleText");
    w.lossTitle = TextAt(dialog, "lossTitleText");
    w.summary = TextAt(dialog, "SummaryText");
    w.defenseLabel = TextAt(dialog, "DefenseLabelText");
    w.pirateLabel = TextAt(dialog, "PirateLabelText");
    w.rewardHeader = TextAt(dialog, "RewardHeaderText");
    w.rewardOrLoss = TextAt(dialog, "RewardOrLossText");
    w.battleBar = engine::ui::FindWidget(dialog, "BattleBar");
    w.defenseFill =
        engine::ui::FindWidgetComponent<engine::ui::Image>(dialog, "BattleBar/DefenseFill");
    w.pirateFill =
        engine::ui::FindWidgetComponent<engine::ui::Image>(dialog, "BattleBar/PirateFill");
    engine::Node* reward = engine::ui::FindWidget(dialog, "rewardPanel/rewardstatic");
    if (!reward) {
        reward = engine::ui::FindWidget(dialog, "rewardstatic");
    }
    if (reward) {
        CachePirateResourceChips(w, reward);
        w.expRoot = engine::ui::FindWidget(reward, "exp_icon");
        w.expText = TextAt(reward, "expText");
    }
    w.adReverseButton = ButtonAt(dialog, "AdReverseButton");
    w.confirmButton = ButtonAt(dialog, "ConfirmButton");
    w.failConfirmButton = ButtonAt(dialog, "FailConfirmButton");
    // Captions come after the buttons, since CaptionOf may have to search inside the button.
    w.adReverseLabel = CaptionOf(dialog, "AdReverseButtonText", w.adReverseButton.Get());
    w.confirmLabel = CaptionOf(dialog, "ConfirmButtonText", w.confirmButton.Get());
    w.failConfirmLabel = CaptionOf(dialog, "FailConfirmButtonText", w.failConfirmButton.Get());
    if (engine::Node* box = w.dialog.Get()) {
        // The full size is kept from the template. The refresh subtracts from this value and not
        // from the current size, so repeated victories do not shrink the dialog further.
        w.dialogSizeDelta = box->SizeDelta();
        w.victoryDialogCollapse =
            VideoButtonBand(box, w.adReverseButton.Get(), w.confirmButton.Get());
    }
    panel->SetActive(false);
}

void PiratesArea::RefreshPirateStatusChip() {
    engine::Node* chip = pirateStatusRoot_.Get();
    if (!chip || !hud_.gameplay) {
        return;
    }
    if (!chip->ActiveSelf()) {
        chip->SetActive(true);
    }
    // A result waiting for confirmation replaces the day count; otherwise 3 days left reads "3天后".
    pirateStatus_.countdown.SetText(
        hud_.gameplay->HasPendingPirateResult()
            ? std::string("结算中")
            : fmt::format("{}天后", hud_.gameplay->GetDaysUntilPirateAttack()));
    pirateStatus_.defense.SetText(std::to_string(hud_.gameplay->GetTotalDefenseValue()));
    pirateStatus_.nextStrength.SetText(std::to_string(hud_.gameplay->GetNextPirateStrength()));
}

// Brings the panel in line with the gameplay state, in one of three ways: nothing pending hides it
// and ends the battle's bookkeeping, a held result keeps it hidden and changes nothing more, and
// any other pending result is shown and filled in from scratch.
void PiratesArea::RefreshPiratePanel() {
    PiratePanelWidget& w = piratePanelWidget_;
    engine::Node* panel = w.root.Get();
    if (!panel || !hud_.gameplay) {
        return;
    }
    // The update that resolved a wave is over by the time the HUD refreshes.
    resolvingUpdate_ = false;
    const runtime::state::PirateBattleResultState& result = hud_.gameplay->CurrentPirateResult();
    const bool show = hud_.gameplay->HasPendingPirateResult();
    // After HoldResult(5) the result of wave 5 stays hidden until RevealResult(5), while a pending
    // result of wave 6 would show at once.
    const bool held = show && result.wave == heldPirateResultWave_ && !heldPirateResultRevealed_;
    const bool visible = show && !held;
    if (panel->ActiveSelf() != visible) {
        if (visible) {
            // Done only when the panel opens: the last sibling draws over the others, and later
            // refreshes leave the order alone.
            panel->SetAsLastSibling();
        }
        panel->SetActive(visible);
    }
    if (!show) {
        // Reached once the result has been confirmed, so the gains and messages kept back during
        // the battle can now appear. The wave goes back to -1, which no held wave can equal
        // because HoldResult takes only positive numbers.
        ReleaseBattleNotices();
        pirateReverseRequestInFlight_ = false;
        heldPirateResultWave_ = -1;
        heldPirateResultRevealed_ = true;
        return;
    }
    // The notices stay held as well, since showing them now would give the outcome away before the
    // panel does.
    if (held) {
        return;
    }
    const bool won = result.victory;
    if (engine::Node* box = w.dialog.Get(); box && w.victoryDialogCollapse > 0.0f) {
        // The buttons hang from the bottom and the rest from the top, so a shorter dialog
        // closes the video's band and keeps every margin.
        box->SetSizeDelta(w.dialogSizeDelta -
                          engine::Vec2{0.0f, won ? w.victoryDialogCollapse : 0.0f});
    }
    w.resultIcon.SetVisible(false);
    w.winTitle.SetVisible(won);
    w.lossTitle.SetVisible(!won);
    w.winTitle.SetText("胜利！");
    w.lossTitle.SetText("失败！");
    if (won) {
        w.summary.SetText(
            fmt::format("成功击退第 {} 波海盗！避难所安然无恙，缴获了战利品！", result.wave));
    } else if (result.hpLoss > 0) {
        w.summary.SetText(fmt::format("第 {} 波海盗突破防线，避难所遭受重创，HP -{}。", result.wave,
                                      result.hpLoss));
    } else {
        w.summary.SetText(fmt::format("第 {} 波海盗突破防线，避难所遭受损失。", result.wave));
    }
    const int32_t defense = std::max(result.defense, 0);
    w.defenseLabel.SetText(fmt::format("防御 {}", defense));
    w.pirateLabel.SetText(fmt::format("海盗 {}", std::max(result.pirateStrength, 0)));
    w.rewardHeader.SetText(won ? "战利品：" : "损失：");
    // The chips list the goods one by one, so this single line of text stays hidden.
    w.rewardOrLoss.SetVisible(false);
    // A defeat shows "+0Exp" whatever the result carries.
    w.expText.SetText(fmt::format("+{}Exp", won ? std::max(result.expGain, 0) : 0));
    w.confirmLabel.SetText("确认");
    w.failConfirmLabel.SetText("确认");
    w.adReverseLabel.SetText("观看广告逆转");
    RefreshPirateResourceChips(result);
    if (w.battleBar && w.defenseFill && w.pirateFill) {
        w.pirateFill->type = engine::ui::ImageType::Filled;
        w.pirateFill->fillMethod = engine::ui::FillMethod::Horizontal;
        w.pirateFill->fillAmount = 1.0f;
        // The pirate fill is full and the defence fill takes its share of the total: defence 30
        // against 90 gives 30 / 120 = 0.25. A negative strength counts as zero, and when both are
        // zero the divisor becomes 1, so the share is 0 and not a division by zero.
        const int32_t total = result.pirateStrength < 0 ? defense : defense + result.pirateStrength;
        w.defenseFill->type = engine::ui::ImageType::Filled;
        w.defenseFill->fillMethod = engine::ui::FillMethod::Horizontal;
        w.defenseFill->fillOrigin = 0;
        w.defenseFill->fillAmount = std::clamp(
            static_cast<float>(defense) / static_cast<float>(std::max(total, 1)), 0.0f, 1.0f);
    }
    // The video is offered only after a defeat, and the button stays visible but dead while a
    // request is running.
    ShowButton(w.adReverseButton.Get(), !won, !pirateReverseRequestInFlight_);
    // A template without its own button for defeats uses the normal confirm button for both
    // outcomes, so the panel can still be closed.
    ShowButton(w.confirmButton.Get(), won || !w.failConfirmButton, true);
    ShowButton(w.failConfirmButton.Get(), !won, true);
}

// Columns of two, top then bottom, left to right; the strip scrolls sideways only when its
// columns are wider than the viewport.
void PiratesArea::RefreshPirateResourceChips(
    const runtime::state::PirateBattleResultState& result) {
    PiratePanelWidget& w = piratePanelWidget_;
    std::vector<runtime::state::OfflineRewardEntryState> entries;
    // Entries without an id or with an amount of zero or less are dropped first, so they leave no
    // gaps in the grid and do not count towards its width.
    for (const auto& entry : result.victory ? result.rewards : result.losses) {
        if (!entry.resourceId.empty() && entry.amount > 0) {
            entries.push_back(entry);
        }
    }
    engine::Node* templ = w.resourceTemplate.Get();
    engine::Node* content = w.resourceContent.Get();
    engine::Node* holder = content ? content : (templ ? templ->Parent() : nullptr);
    // The chips only grow in number: missing ones are copied from the template, and spare ones are
    // hidden below for a later, longer list. Without a template or a parent for the copies,
    // entries beyond the existing chips are not shown.
    while (templ && holder && w.resourceChips.size() < entries.size()) {
        engine::Node* copy = hud_.World()->Instantiate(*templ, holder);
        copy->SetName(fmt::format("resChip_{}", w.resourceChips.size()));
        w.resourceChips.push_back(ChipWidget(copy));
    }
    const engine::Color ink = result.victory ? engine::Color::FromBytes(0, 188, 7)
                                             : engine::Color::FromBytes(220, 48, 42);
    const engine::Vec2 size =
        templ ? templ->SizeDelta() : engine::Vec2{std::max(w.resourceChipWidth, 1.0f), 37.41f};
    // Never less than the drawn width, so that neighbouring labels do not run into each other.
    const float step = std::max(w.resourceChipVisualWidth, w.resourceChipStep);
    for (size_t i = 0; i < w.resourceChips.size(); ++i) {
        PirateResourceChipWidget& chip = w.resourceChips[i];
        engine::Node* node = chip.root.Get();
        // A chip whose node has gone is skipped, but its slot still counts, so its entry is not
        // passed on to the next chip.
        if (!node) {
            continue;
        }
        const bool used = i < entries.size();
        node->SetActive(used);
        // A chip nested deeper is moved directly under the content, because the positions below
        // are all measured from the content's left edge and middle.
        if (content && node->Parent() != content) {
            node->SetParent(content);
        }
        node->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
        node->SetPivot({0.5f, 0.5f});
        node->SetSizeDelta(size);
        // Integer halves give the column and remainders the row. With step 72, base (36, 20) and
        // row step 40, chip 3 falls in column 1, row 1, at (108, -20).
        node->SetAnchoredPosition(
            {step * static_cast<float>(i / 2) + w.resourceChipBasePosition.x,
             w.resourceChipBasePosition.y - w.resourceChipRowStep * static_cast<float>(i % 2)});
        if (!used) {
            continue;
        }
        const auto& entry = entries[i];
        if (chip.icon) {
            const auto icon = hud_.topBar->ResourceIconSprites().find(entry.resourceId);
            chip.icon->sprite =
                icon == hud_.topBar->ResourceIconSprites().end() ? nullptr : icon->second;
            // White leaves the sprite's own colours untinted.
            chip.icon->color = engine::Color::White();
            // An icon without a picture stays off rather than drawing a white square.
            chip.icon->SetEnabled(static_cast<bool>(chip.icon->sprite));
        }
        if (chip.count) {
            // The amount is above zero after the filter, so the sign comes from the outcome alone.
            chip.count->text =
                fmt::format("{}{}{}", hud_.gameplay->GetResourceName(entry.resourceId),
                            result.victory ? "+" : "-", entry.amount);
            chip.count->color = ink;
        }
    }
    engine::ui::ScrollRect* scroll = w.resourceScrollRect.Get();
    engine::Node* viewport = w.resourceViewport.Get();
    if (content) {
        // Rounded up, so an odd entry gets a column of its own. Five entries make 3 columns; with
        // step 72, right edge 66 and margin 6 the width is 2 * 72 + 66 + 6 = 216.
        const size_t columns = (entries.size() + 1) / 2;
        // The last column keeps the first one's margin after it.
        float width = columns == 0 ? 0.0f
                                   : step * static_cast<float>(columns - 1) +
                                         w.resourceChipFirstRight + w.resourceChipFirstLeft;
        const float viewWidth = viewport ? viewport->GetRect().width : 0.0f;
        // The content is at least as wide as the viewport. A width of 216 scrolls in a viewport of
        // 200, while in one of 240 it grows to 240 and stays put. The half unit below keeps
        // rounding from switching scrolling on.
        width = std::max(width, viewWidth);
        content->SetSizeWithCurrentAnchors(0, width);
        if (scroll) {
            scroll->horizontal = width > viewWidth + 0.5f;
            scroll->vertical = false;
        }
    }
    // The key spells out what the strip shows, such as "7:True:wood:5,fish:2". The panel may
    // refresh many times for one result, and only a changed key sends the strip back to its start,
    // so the player's scrolling survives the rest.
    std::string key = fmt::format("{}:{}:", result.wave, result.victory ? "True" : "False");
    for (size_t i = 0; i < entries.size(); ++i) {
        key += fmt::format("{}{}:{}", i ? "," : "", entries[i].resourceId, entries[i].amount);
    }
    if (key != pirateResourceScrollKey_) {
        pirateResourceScrollKey_ = key;
        if (scroll) {
            // Stopped first, so that speed left from an earlier swipe does not carry the strip
            // away from its start.
            scroll->StopMovement();
            scroll->SetHorizontalNormalizedPosition(0.0f);
        }
    }
}

// Works only on a pending defeat with no video already requested; a second press while one is
// running does nothing.
void PiratesArea::HandlePirateReverse() {
    if (!hud_.gameplay || pirateReverseRequestInFlight_ ||
        !hud_.gameplay->HasPendingPirateResult() || hud_.gameplay->CurrentPirateResult().victory) {
        return;
    }
    // Raised before the refresh, which reads it to disable the button.
    pirateReverseRequestInFlight_ = true;
    RefreshPiratePanel();
    hud_.ShowRewardedAd(runtime::services::RewardAdPlacement::PirateReverse, [this](bool ok) {
        pirateReverseRequestInFlight_ = false;
        if (ok && hud_.gameplay) {
            std::string message;
            // While this is up, HoldingBattle answers true, so gains and messages raised inside
            // the conversion are kept until the panel closes. It has to come down straight after
            // the call, or later unrelated notices would be held too.
            reversing_ = true;
            hud_.gameplay->TryConvertPirateDefeatToVictoryByAd(message);
            reversing_ = false;
            hud_.Refresh();
            return;
        }
        hud_.Feedback(hud_.AdBlockMessage("广告未完成，复活失败"));
        // The defeat stands; with the flag down again, this refresh makes the video button usable
        // for another try.
        RefreshPiratePanel();
    });
}

// Serves both confirm buttons. The acknowledgement has to come before the refresh: once
// RefreshPiratePanel finds nothing pending, it hides the panel and lets the held notices go.
void PiratesArea::HandlePirateConfirm() {
    if (!hud_.gameplay) {
        return;
    }
    hud_.gameplay->ResolvePirateResultAcknowledged();
    hud_.Refresh();
}

// Call after CachePirateWidgets, whose buttons it reads, and again after a new binding. The
// handlers capture this object, so it must outlive the clicks.
void PiratesArea::WireButtons() {
    engine::ui::BindClick(piratePanelWidget_.adReverseButton.Get(),
                          [this] { HandlePirateReverse(); });
    engine::ui::BindClick(piratePanelWidget_.confirmButton.Get(),
                          [this] { HandlePirateConfirm(); });
    engine::ui::BindClick(piratePanelWidget_.failConfirmButton.Get(),
                          [this] { HandlePirateConfirm(); });
}

bool PiratesArea::HoldingBattle() {
    // Without a panel nothing would close it to let them go.
    if (!hud_.gameplay || !piratePanelWidget_.root) {
        return false;
    }
    // While a wave is being resolved its result is already pending but the state's wave count
    // has not yet moved on to it.
    const runtime::state::PirateBattleResultState& result = hud_.gameplay->CurrentPirateResult();
    // With the state's count at 4 and a pending result for wave 5, this raises the flag. Once the
    // count reaches 5 the comparison fails, but the flag still holds the rest of that update's
    // notices until RefreshPiratePanel lowers it. Asking therefore changes state.
    if (result.pending && result.wave > hud_.gameplay->State().pirateWave) {
        resolvingUpdate_ = true;
    }
    return resolvingUpdate_ || reversing_;
}

// True means the notice was taken and will be handed to the messages area later, so the caller
// should not show it as well; false leaves it to the caller. The same goes for the two methods
// below.
bool PiratesArea::HoldBattleGain(const runtime::systems::ResourceGainNotice& notice) {
    // A job's gain has its source and rises from it as usual.
    if (!notice.SourceAnchorId().empty() || !HoldingBattle()) {
        return false;
    }
    held_.emplace_back(notice);
    return true;
}

bool PiratesArea::HoldBattleFeedback(const std::string& message) {
    if (!HoldingBattle()) {
        return false;
    }
    // Stored as a copy in the same list as the gains, which keeps the order in which things
    // happened.
    held_.emplace_back(message);
    return true;
}

bool PiratesArea::HoldBattleAchievement(const data::AchievementDefinition& achievement) {
    if (!HoldingBattle()) {
        return false;
    }
    held_.emplace_back(achievement);
    return true;
}

// Counts gains only; held messages and achievements are left out.
size_t PiratesArea::HeldBattleGainCount() const {
    size_t count = 0;
    for (const HeldNotice& notice : held_) {
        count += std::holds_alternative<runtime::systems::ResourceGainNotice>(notice) ? 1 : 0;
    }
    return count;
}

// Hands the held notices to the messages area in the order they arrived, each kind to its own
// handler.
void PiratesArea::ReleaseBattleNotices() {
    if (held_.empty()) {
        return;
    }
    // The list is taken out before the loop, so if a handler holds something new it goes into the
    // emptied member and does not disturb the list being walked. The clear gives the moved-from
    // vector a definite empty state.
    const std::vector<HeldNotice> notices = std::move(held_);
    held_.clear();
    for (const HeldNotice& notice : notices) {
        if (const auto* gain = std::get_if<runtime::systems::ResourceGainNotice>(&notice)) {
            hud_.messages->HandleResourceGained(*gain);
        } else if (const auto* message = std::get_if<std::string>(&notice)) {
            hud_.messages->HandleWaitedFeedback(*message);
        } else if (const auto* achievement = std::get_if<data::AchievementDefinition>(&notice)) {
            hud_.messages->HandleAchievementUnlocked(*achievement);
        }
    }
}

void PiratesArea::HoldResult(int32_t wave) {
    // A repeated call for the same wave changes nothing, so a result already revealed is not
    // hidden again: hold 5, reveal 5, hold 5 leaves it revealed.
    if (wave > 0 && wave != heldPirateResultWave_) {
        heldPirateResultWave_ = wave;
        heldPirateResultRevealed_ = false;
    }
}

// Sets the wave as well as the flag, so it also works without an earlier hold, and a late
// HoldResult for that wave has no effect. It does not redraw: the panel opens at the next
// RefreshPiratePanel.
void PiratesArea::RevealResult(int32_t wave) {
    if (wave > 0) {
        heldPirateResultWave_ = wave;
        heldPirateResultRevealed_ = true;
    }
}

}  // namespace kelpmoor::ui::presenters
