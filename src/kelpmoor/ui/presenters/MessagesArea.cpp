// The HUD's messages: the status line (feedback for four seconds, else a summary), the compact
// tip, the achievement toast and the info overlay.
#include <utf8proc.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/ui/presenters/AchievementsArea.h"
#include "kelpmoor/ui/presenters/HudPanelLookup.h"
#include "kelpmoor/ui/presenters/IntroArea.h"
#include "kelpmoor/ui/presenters/MainHudTables.h"
#include "kelpmoor/ui/presenters/MainHudText.h"
#include "kelpmoor/ui/presenters/MessagesArea.h"
#include "kelpmoor/ui/views/AchievementUnlockToastView.h"
#include "kelpmoor/ui/views/TipPopupView.h"
#include "kelpmoor/ui/views/UiBuild.h"

namespace kelpmoor::ui::presenters {

namespace {

constexpr const char* kTipPopupError =
    "Tip popup prefab is missing or invalid at "
    "Resources/Prefabs/FunctionalModules/UI/Panels/HUD_TipPopup.prefab.";
constexpr const char* kToastError =
    "Achievement toast prefab is missing or invalid at "
    "Resources/Prefabs/FunctionalModules/UI/Panels/HUD_AchievementToast.prefab.";

using engine::Color;
using engine::Vec2;

bool Contains(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

// Matches the two letters in either case and anywhere, even inside a longer word, or the Chinese
// word for life. The bound i + 1 < s.size() keeps an empty or one-character text out of the loop;
// s.size() - 1 would wrap round for an empty one.
bool ContainsHp(std::string_view s) {
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        if ((s[i] == 'H' || s[i] == 'h') && (s[i + 1] == 'P' || s[i + 1] == 'p')) {
            return true;
        }
    }
    return Contains(s, "生命");
}

}  // namespace

// Anything outside the basic plane is a surrogate pair in UTF-16 and is dropped whole, which
// takes most emoji; the symbol and mark categories take the rest (and the variation selectors).
std::string MessagesArea::RemoveEmoji(std::string_view input) {
    std::string out;
    out.reserve(input.size());
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(input.data());
    // The index is signed to match utf8proc, which reports a bad sequence as a negative length.
    utf8proc_ssize_t i = 0;
    const auto size = static_cast<utf8proc_ssize_t>(input.size());
    while (i < size) {
        utf8proc_int32_t cp = 0;
        utf8proc_ssize_t n = utf8proc_iterate(bytes + i, size - i, &cp);
        if (n <= 0) {
            // Moving on by a single byte lets decoding pick up again at the next valid character,
            // so one bad byte costs no readable text.
            ++i;  // a broken byte is no character to keep
            continue;
        }
        const auto category = utf8proc_category(cp);
        // The plane test also drops rare ideographs above U+FFFF, and the mark category drops
        // combining accents: "e" followed by U+0301 keeps its "e", while the single character "é"
        // stays whole. A plus sign is a maths symbol, a category not listed here, so amounts such
        // as "+5" survive.
        const bool drop = cp == 0xFE0F || cp == 0xFE0E || cp > 0xFFFF ||
                          category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_SK ||
                          category == UTF8PROC_CATEGORY_SO;
        if (!drop) {
            out.append(input.substr(static_cast<size_t>(i), static_cast<size_t>(n)));
        }
        i += n;
    }
    return out;
}

// The tests run in order and the first match decides, so a message about offline income that also
// holds "+5 HP" gives the offline tip. Callers take a blank result as no tip and still put the
// full message on the status line.
std::string MessagesArea::CompactTip(std::string_view message) {
    if (text::IsBlank(message) || message.starts_with("成就解锁")) {
        return {};
    }
    if (Contains(message, "离线奖励") || Contains(message, "离线收益")) {
        return "离线收益已领取";
    }
    // The space that ends two of these prefixes is part of the match: the same words followed
    // directly by other text go on to the later tests.
    if (message.starts_with("探索收获入库") || message.starts_with("开始工作 ") ||
        message.starts_with("开始建造 ") || Contains(message, " 完成:")) {
        return {};
    }
    // Both a sign and a mention of health are needed: "+5 HP" becomes the short event tip, while
    // "+5 wood" passes on and is shown as written. A hyphen anywhere in the text counts as a sign.
    if ((Contains(message, "+") || Contains(message, "-")) && ContainsHp(message)) {
        return "事件已结算";
    }
    // Trimming comes after the emoji are gone, because a leading one leaves its space behind: "⚠️
    // Low" first becomes " Low", then "Low". A message of emoji alone ends up empty and so gives
    // no tip.
    return std::string(text::Trim(RemoveEmoji(message)));
}

// ---------------------------------------------------------------- status line

void MessagesArea::CacheStatusLine() {
    hud_.ForgetDialogs();
    engine::Node* root = hud_.Root();
    // The two fixed paths are tried before the search by name. If none finds a node, the text is
    // left null, and the methods that write the status line test the widget first.
    engine::Node* node = root->FindPath("StatusBar/StatusText");
    if (!node) {
        node = root->FindPath("StatusBar/Text");
    }
    if (!node) {
        node = engine::ui::FindWidget(root, "StatusText");
    }
    statusText_.text = node ? node->GetComponent<engine::ui::Text>() : nullptr;
}

// Takes the status line at once, even from a message still in its four seconds, and leaves
// waitingStatus_ alone: those messages follow when this one's time is up.
void MessagesArea::HandleFeedback(const std::string& message) {
    if (statusText_) {
        statusText_.SetText("提示: " + message);
        statusTimer_ = MainHudTables::FeedbackSeconds;
    }
    const std::string tip = CompactTip(message);
    if (text::IsBlank(tip)) {
        return;
    }
    // A new tip joins the back of the queue if others wait, so it cannot overtake them. With an
    // empty queue it is held just when the lane is blocked and there is no dialog box to show it
    // beside, as during the intro; with a box open it shows straight away.
    if (!heldTips_.empty() || (LaneBlocked() && !DialogBox())) {
        HoldTip(tip);
        return;
    }
    ShowTip(tip);
}

void MessagesArea::HandleWaitedFeedback(const std::string& message) {
    if (statusText_) {
        // The message is queued before the line is looked at, so an idle line takes the oldest one
        // waiting. Three messages arriving together on an idle line show one after another, each
        // with its own four seconds.
        waitingStatus_.push_back(message);
        if (!(statusTimer_ > 0.0f)) {
            ShowNextWaitingStatus();
        }
    }
    const std::string tip = CompactTip(message);
    if (!text::IsBlank(tip)) {
        // Going through the queue even when the popup is idle keeps the order of arrival;
        // ShowNextHeldTip then shows the front one if it can, and otherwise RefreshLane tries
        // again.
        HoldTip(tip);
        ShowNextHeldTip();
    }
}

void MessagesArea::ShowNextWaitingStatus() {
    if (waitingStatus_.empty() || !statusText_) {
        return;
    }
    statusText_.SetText("提示: " + waitingStatus_.front());
    waitingStatus_.pop_front();
    statusTimer_ = MainHudTables::FeedbackSeconds;
}

void MessagesArea::ShowTip(const std::string& tip) {
    if (!tipPopupView_) {
        FindTipPopup();
    }
    if (auto* tipView = tipPopupView_.Get()) {
        // The seat is settled before the place is worked out, because TipPlace measures in the
        // space of the popup root's parent, and moving the view can change where that space lies.
        SeatTip();
        tipView->SetRestingPosition(TipPlace());
        tipView->Show(tip);
    }
}

void MessagesArea::SeatTip() {
    auto* tipView = tipPopupView_.Get();
    engine::Node* home = tipSeat_.Get();
    if (!tipView || !home) {
        return;
    }
    // The seat starts as the authored parent, so a closed dialog, or one inside the HUD, brings
    // the tip home through the same code that moves it out.
    engine::Node* seat = home;
    engine::Node* hud = hud_.Root();
    engine::Node* box = DialogBox();
    if (box && !box->IsDescendantOf(hud)) {
        engine::Node* panel = box;
        // Climbs from the box to the topmost node that does not also hold the HUD. With a canvas
        // holding the HUD and a settings panel, and the box inside that panel, the climb stops at
        // the panel, since its parent, the canvas, contains the HUD.
        while (panel->Parent() && !hud->IsDescendantOf(panel->Parent())) {
            panel = panel->Parent();
        }
        seat = panel;
    }
    engine::Node* node = tipView->GetNode();
    if (node->Parent() != seat) {
        node->SetParent(seat);
    }
}

engine::Vec2 MessagesArea::TipPlace() const {
    const auto* tipView = tipPopupView_.Get();
    engine::Node* dialog = DialogBox();
    if (!tipView || !tipView->popupRoot || !dialog) {
        return tipHome_;
    }
    const engine::Node& root = *tipView->popupRoot;
    const engine::Node* parent = root.Parent();
    if (!parent) {
        return tipHome_;
    }
    engine::Vec2 lo;
    engine::Vec2 hi;
    if (!RectIn(*parent, dialog, lo, hi)) {
        return tipHome_;
    }
    constexpr float kGap = 24.0f;
    const engine::Rect area = parent->GetRect();
    const float half = 0.5f * root.SizeDelta().y;
    const float boxBottom = lo.y;
    // Y grows upwards. For a box bottom at -200 and a tip 80 high, the centre is -200 - 24 - 40 =
    // -264. If the box ended at -450 in an area starting at -540, the tip's foot would be at -554,
    // under the limit of -516, so the centre becomes -450 + 24 + 40 = -386, inside the box.
    float centreY = boxBottom - kGap - half;
    if (centreY - half < area.y + kGap) {
        centreY = boxBottom + kGap + half;
    }
    const engine::Vec2 centre{0.5f * (lo.x + hi.x), centreY};
    // The anchored position places the pivot, relative to the anchor point.
    const engine::Vec2 anchor = area.Min() + root.AnchorMin().Scale(area.Size());
    // The step from the tip's centre to its pivot: a pivot at the bottom edge of a tip 80 high
    // gives -40. Using SizeDelta as the size, and AnchorMin alone as the anchor, holds for a root
    // whose two anchors coincide.
    const engine::Vec2 pivot = (root.Pivot() - engine::Vec2{0.5f, 0.5f}).Scale(root.SizeDelta());
    return centre + pivot - anchor;
}

// The same tip twice in a row says nothing new.
void MessagesArea::HoldTip(const std::string& tip) {
    if (heldTips_.empty() || heldTips_.back() != tip) {
        heldTips_.push_back(tip);
    }
}

// ---------------------------------------------------------------- the lane

// A dialog opened or closed under a showing tip: it starts again in its new place, or, with
// nowhere to go (the intro), waits at the front of the queue.
void MessagesArea::MoveShowingTip() {
    auto* tipView = tipPopupView_.Get();
    if (!tipView || !tipView->IsAnimating() || !tipView->messageText) {
        return;
    }
    // A copy is needed: ShowTip takes the text by reference and hands it back to the very view it
    // was read from.
    const std::string shown = tipView->messageText->text;
    if (text::IsBlank(shown)) {
        return;
    }
    // Reads laneHeld_ as the new state, so HoldLane and RefreshLane both change the flag before
    // they call this.
    if (laneHeld_ && !DialogBox()) {
        // If the same text already heads the queue it is not added again, so it will not show
        // twice in a row.
        if (heldTips_.empty() || heldTips_.front() != shown) {
            heldTips_.push_front(shown);
        }
        tipView->SetVisible(false);
        return;
    }
    ShowTip(shown);
}

bool MessagesArea::LaneBlocked() const {
    if (hud_.intro && hud_.intro->IsVisible()) {
        return true;
    }
    if (infoOverlay_.root && infoOverlay_.root->ActiveInHierarchy()) {
        return true;
    }
    return hud_.CoveringDialogOpen();
}

// A dialog opened: what shows goes back to the front of its queue and the lane stops drawing.
void MessagesArea::HoldLane() {
    laneHeld_ = true;
    MoveShowingTip();
    if (auto* toast = achievementUnlockToast_.Get()) {
        toast->SetHeld(true);
    }
    // The cut gains are gathered in popup order and put in front of the queue in one go, since
    // pushing them to the front one by one would reverse them. This has to come before
    // ClearResourceGainPopups, which empties liveGains_.
    std::deque<Gain> cut;
    for (const Ref<engine::Node>& popup : activeResourceGainPopups_) {
        const auto it = liveGains_.find(popup.Get());
        if (popup && it != liveGains_.end()) {
            cut.push_back(it->second);
        }
    }
    heldGains_.insert(heldGains_.begin(), cut.begin(), cut.end());
    ClearResourceGainPopups();
    if (engine::Node* layer = resourceGainPopupRoot_.Get()) {
        layer->SetActive(false);
    }
}

void MessagesArea::RefreshLane() {
    // The blocked state is asked for on each call, but HoldLane runs on the change alone. Tips are
    // still tried while the lane is held, because an open dialog box gives them a place.
    if (LaneBlocked()) {
        if (!laneHeld_) {
            HoldLane();
        }
        ShowNextHeldTip();
        return;
    }
    if (laneHeld_) {
        laneHeld_ = false;
        if (engine::Node* layer = resourceGainPopupRoot_.Get()) {
            layer->SetActive(true);
        }
        MoveShowingTip();
    }
    // The order matters. The toast is looked at before the held gains rise, so those gains cannot
    // keep it waiting; the gains go last, so their band is measured with the toast and the tip
    // already in place.
    RefreshToast();
    ShowNextHeldTip();
    FlushHeldGains();
}

// One waiting tip at a time, once the one showing has gone and there is a place for it.
void MessagesArea::ShowNextHeldTip() {
    if (heldTips_.empty()) {
        return;
    }
    auto* tipView = tipPopupView_.Get();
    if (tipView && tipView->IsAnimating()) {
        return;
    }
    // A held lane without a box has no place for a tip, so it stays queued until a box opens or
    // the lane is let go.
    if (laneHeld_ && !DialogBox()) {
        return;
    }
    const std::string tip = std::move(heldTips_.front());
    heldTips_.pop_front();
    ShowTip(tip);
}

// The info overlay is asked first, ahead of the other dialogs. The result can be null while the
// lane is blocked, during the intro or when an overlay has no "Dialog" child; the tip code then
// waits.
engine::Node* MessagesArea::DialogBox() const {
    if (infoOverlay_.root && infoOverlay_.root->ActiveInHierarchy()) {
        return infoOverlay_.root->FindPath("Dialog");
    }
    return hud_.OpenCoveringDialog();
}

void MessagesArea::RefreshStatusLine() {
    if (!statusText_) {
        return;
    }
    // The timer runs down here, by one frame's time for each call. The call that takes it to zero
    // or below still leaves the message up; the next one brings a waiting message or the summary.
    if (statusTimer_ > 0.0f) {
        statusTimer_ -= hud_.World()->GetTime().deltaTime;
        return;
    }
    // A newer message may have taken the line meanwhile; the ones that waited follow it.
    if (!waitingStatus_.empty()) {
        ShowNextWaitingStatus();
        return;
    }
    statusText_.SetText("状态: " + hud_.gameplay->GetStatusSummary() + "  |  " +
                        hud_.gameplay->GetCurrentQuestSummary() + "  |  " +
                        hud_.gameplay->GetPrivilegeSummary());
}

// ---------------------------------------------------------------- achievement toast

void MessagesArea::HandleAchievementUnlocked(const data::AchievementDefinition& achievement) {
    if (!achievementUnlockToast_) {
        FindAchievementToast();
    }
    if (auto* toast = achievementUnlockToast_.Get()) {
        // A dialog may have opened since the last RefreshLane. Holding the lane before Enqueue
        // keeps the new toast from starting over that dialog.
        if (!laneHeld_ && LaneBlocked()) {
            HoldLane();
        }
        // Gains standing in the toast's place hold it back before it is queued; RefreshToast lets
        // it go once they have cleared.
        if (!toast->IsPlaying() && GainsInToastPlace()) {
            toast->SetHeld(true);
        }
        toast->Enqueue(achievement);
    }
    if (hud_.achievements->IsVisible()) {
        hud_.achievements->RefreshAchievementPanel();
    }
}

// ---------------------------------------------------------------- info overlay

void MessagesArea::ShowInfoOverlay(const std::string& title, const std::string& body) {
    EnsureInfoOverlay();
    engine::Node* root = infoOverlay_.root.Get();
    if (!root) {
        HandleFeedback(body);
        return;
    }
    root->SetActive(true);
    root->SetAsLastSibling();
    infoOverlay_.title.SetText(title);
    infoOverlay_.body.SetText(body);
    // An authored overlay may scroll its body: each showing starts at the top (the newest log).
    auto scrolls = root->GetComponentsInChildren<engine::ui::ScrollRect>(true);
    if (!scrolls.empty()) {
        // The layout is rebuilt first because the new body may change the content's height, and a
        // normalized position is a share of that height. The value 1 is the top.
        hud_.World()->RebuildLayoutNow();
        scrolls.front()->StopMovement();
        scrolls.front()->SetVerticalNormalizedPosition(1.0f);
    }
    engine::Ref<engine::Node> overlay(root);
    // The handler captures a reference to the overlay and not this object, and tests it before
    // use, so it does nothing once the overlay is gone.
    engine::ui::BindClick(infoOverlay_.closeButton.Get(), [overlay] {
        if (overlay) {
            overlay->SetActive(false);
        }
    });
}

void MessagesArea::EnsureInfoOverlay() {
    if (infoOverlay_.root) {
        return;
    }
    engine::Node* authored = engine::ui::FindWidget(hud_.Root(), "InfoOverlay");
    // An overlay authored in the HUD is preferred; one is built in code if the search finds none.
    // The root is kept either way, so later showings return early.
    if (!authored) {
        BuildInfoOverlay();
        return;
    }
    infoOverlay_.root = authored;
    infoOverlay_.title.text =
        engine::ui::FindWidgetComponent<engine::ui::Text>(authored, "TitleText");
    infoOverlay_.body.text =
        engine::ui::FindWidgetComponent<engine::ui::Text>(authored, "BodyText");
    infoOverlay_.closeButton =
        engine::ui::EnsureTintButton(engine::ui::FindWidget(authored, "CloseButton"));
}

void MessagesArea::BuildInfoOverlay() {
    namespace build = views::build;
    std::string font;
    if (auto* energy = engine::ui::FindWidget(hud_.Root(), "EnergyBotton")) {
        if (auto* caption =
                engine::ui::FindWidgetComponent<engine::ui::Text>(energy, "RewardText")) {
            font = caption->font;
        }
    }
    const Color ink = Color::FromBytes(238, 244, 248, 255);
    // The node names are a contract: EnsureInfoOverlay looks for "InfoOverlay", "TitleText",
    // "BodyText" and "CloseButton", and DialogBox finds the box by the path "Dialog".
    auto* dimmer = build::CreatePanel(*hud_.Root(), "InfoOverlay", build::Stretched(),
                                      Color::FromBytes(4, 9, 18, 184));
    dimmer->raycastTarget = true;
    engine::Node* root = dimmer->GetNode();
    auto* dialog = build::CreatePanel(*root, "Dialog", build::Centered({720, 520}),
                                      Color::FromBytes(18, 32, 49, 248));
    dialog->raycastTarget = true;
    engine::Node* box = dialog->GetNode();

    build::LabelStyle titleStyle{30, true, engine::ui::TextAnchor::MiddleLeft, ink, font};
    auto* title = build::CreateLabel(
        *box, "TitleText", build::Offset({0, 1}, {1, 1}, {32, -78}, {-96, 56}), "", titleStyle);
    build::LabelStyle bodyStyle{22, false, engine::ui::TextAnchor::UpperLeft, ink, font};
    auto* body = build::CreateLabel(
        *box, "BodyText", build::Offset({0, 0}, {1, 1}, {36, 40}, {-36, -112}), "", bodyStyle);
    build::Placement corner;
    corner.anchorMin = {1, 1};
    corner.anchorMax = {1, 1};
    corner.pivot = {1, 1};
    // The offsets run from the box's top right corner: (-80, -80) to (-24, -24), a square of 56
    // set 24 in from both edges.
    corner.offsetMin = Vec2{-24, -24} - Vec2{56, 56};
    corner.offsetMax = {-24, -24};
    auto* close =
        build::CreatePanel(*box, "CloseButton", corner, Color::FromBytes(58, 63, 86, 255));
    close->raycastTarget = true;
    build::LabelStyle closeStyle{30, true, engine::ui::TextAnchor::MiddleCenter, ink, font};
    build::CreateLabel(*close->GetNode(), "Text", build::Stretched(), "×", closeStyle);

    // Built hidden, because LaneBlocked counts an active overlay as an open dialog;
    // ShowInfoOverlay turns it on.
    root->SetActive(false);
    infoOverlay_.root = root;
    infoOverlay_.title.text = title;
    infoOverlay_.body.text = body;
    infoOverlay_.closeButton = engine::ui::EnsureTintButton(close->GetNode());
}

void MessagesArea::FindTipPopup() {
    // A tip seated in a panel beside the HUD is looked for at home.
    if (auto* seated = tipPopupView_.Get();
        seated && tipSeat_ && seated->GetNode()->Parent() != tipSeat_.Get()) {
        seated->GetNode()->SetParent(tipSeat_.Get());
    }
    // The earlier view is remembered so that the home is read once for each view. Reading it again
    // from the same view could take a place beside a dialog as the authored one.
    auto* before = tipPopupView_.Get();
    tipPopupView_ =
        FindOrCopyView<views::TipPopupView>(hud_, MainHudTables::TipPopupPath, "HUD_TipPopup");
    if (!tipPopupView_) {
        hud_.ReportOnce(warnedTipPopup_, kTipPopupError);
        return;
    }
    // The authored place, taken from the layout before any message moves the tip.
    if (tipPopupView_.Get() != before && tipPopupView_->IsConfigured()) {
        tipSeat_ = tipPopupView_->GetNode()->Parent();
        // In mid-animation the anchored position is a point on the way, so the view's resting
        // position is used instead.
        tipHome_ = tipPopupView_->IsAnimating() ? tipPopupView_->VisiblePosition()
                                                : tipPopupView_->popupRoot->AnchoredPosition();
    }
}

void MessagesArea::FindAchievementToast() {
    auto* before = achievementUnlockToast_.Get();
    achievementUnlockToast_ = FindOrCopyView<views::AchievementUnlockToastView>(
        hud_, MainHudTables::AchievementToastPath, "HUD_AchievementToast");
    if (!achievementUnlockToast_) {
        hud_.ReportOnce(warnedAchievementToast_, kToastError);
        return;
    }
    // As with the tip, the home is taken from a newly found view alone. ToastPlace lowers the
    // toast from this home, and reading a lowered place back as the home would let the toast sink
    // and not return.
    if (achievementUnlockToast_.Get() != before && achievementUnlockToast_->IsConfigured()) {
        toastHome_ = achievementUnlockToast_->VisiblePosition();
    }
}

}  // namespace kelpmoor::ui::presenters
