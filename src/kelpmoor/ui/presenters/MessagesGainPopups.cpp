// Resource gains float up as "+N" popups from where they were earned (a registered scene
// anchor such as the worker's head, else the screen centre), kept inside the band between the
// status area and the action area. Simultaneous popups of one source fan out by slot instead of
// overlapping; each gain's icon then flies to its chip.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "engine/sprites/Camera.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectUtility.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/ui/presenters/MainHudText.h"
#include "kelpmoor/ui/presenters/MessagesArea.h"
#include "kelpmoor/ui/presenters/TopBarArea.h"
#include "kelpmoor/ui/views/AchievementUnlockToastView.h"
#include "kelpmoor/ui/views/TipPopupView.h"
#include "kelpmoor/ui/views/UiTweens.h"
#include "platform/Log.h"

namespace kelpmoor::ui::presenters {

namespace {

constexpr const char* kPopupLayerName = "ResourceGainPopupRoot";
constexpr const char* kMissingTemplate =
    "[MainHudPresenter] Missing Resources prefab: Prefabs/FunctionalModules/UI/"
    "HUD_ResourceGainPopup.";
constexpr const char* kBadTemplate =
    "[MainHudPresenter] Prefabs/FunctionalModules/UI/HUD_ResourceGainPopup must contain "
    "ResourceIcon Image and AmountText Text.";

}  // namespace

// Slots alternate right and left while they climb, and the sideways step grows until it reaches
// the full offset at slot 3. With offsets of 50 and 30, slot 1 is at (30, 30), slot 2 at (-40, 60)
// and slot 3 at (50, 90). The vertical step is at least 8, so a zero setting still separates the
// popups.
engine::Vec2 MessagesArea::StackOffset(int slot, float stackOffsetX, float stackOffsetY) {
    if (slot <= 0) {
        return {0, 0};
    }
    const float k = static_cast<float>(slot);
    const float x = std::min(0.4f + 0.2f * k, 1.0f) * std::max(stackOffsetX, 0.0f);
    return {slot % 2 == 1 ? x : -x, std::max(stackOffsetY, 8.0f) * k};
}

engine::Vec2 MessagesArea::GainOffset(int slot, float stackOffsetX, float stackOffsetY, int rows) {
    rows = std::max(rows, 1);
    if (slot < rows) {
        return StackOffset(slot, stackOffsetX, stackOffsetY);
    }
    // With three rows, slots 3 to 5 form column 1 at x = -200, slots 6 to 8 column 2 at +200, and
    // slot 9 opens column 3 at -400, as (3 + 1) / 2 = 2 widths. The integer division pairs a left
    // and a right column at each distance.
    const int column = slot / rows;
    const float side = column % 2 == 1 ? -1.0f : 1.0f;
    // Passing 0 for the sideways offset makes the side columns straight; the zigzag belongs to the
    // middle stack.
    const engine::Vec2 row = StackOffset(slot % rows, 0.0f, stackOffsetY);
    return {side * GainColumnWidth * static_cast<float>((column + 1) / 2), row.y};
}

int MessagesArea::ResourceGainSlotCount(const std::string& sourceKey) const {
    const auto it = activeResourceGainPopupSlots_.find(sourceKey);
    return it == activeResourceGainPopupSlots_.end() ? 0 : it->second;
}

void MessagesArea::RegisterResourceGainAnchor(const std::string& anchorId, engine::Node* node) {
    // A blank id stands for the screen centre elsewhere in this class, so it cannot name an
    // anchor. Registering an id again replaces its node.
    if (!text::IsBlank(anchorId)) {
        resourceGainAnchors_[anchorId] = node;
    }
}

void MessagesArea::UnregisterResourceGainAnchor(const std::string& anchorId) {
    if (!text::IsBlank(anchorId)) {
        resourceGainAnchors_.erase(anchorId);
    }
}

void MessagesArea::CacheResourceGainPopupRoot() {
    // The result may be null here; EnsureResourceGainPopupLayer looks again and creates the layer
    // when the first popup needs it.
    resourceGainPopupRoot_ = engine::ui::FindChild(hud_.Root(), kPopupLayerName);
}

void MessagesArea::CacheGainPopups() {
    CacheResourceGainPopupRoot();
    resourceGainPopupFont_ = hud_.FindUiFont();
    engine::Node* root = hud_.Root();
    // Each of these may be missing from a layout. GainBand and ToastPlace test them before use,
    // and one that is absent takes no room.
    statusBar_ = engine::ui::FindWidget(root, "StatusBar");
    pirateChip_ = engine::ui::FindWidget(root, "PirateStatusChip");
    progressPanel_ = engine::ui::FindWidget(root, "ProgressPanel");
    sceneTabs_ = engine::ui::FindWidget(root, "SceneTabs");
}

void MessagesArea::HandleResourceGained(const runtime::systems::ResourceGainNotice& notice) {
    if (!hud_.IsActiveAndEnabled() || !hud_.gameplay || notice.Amount() <= 0) {
        return;
    }
    // A gain waits if anything is already waiting, even when it could rise now, so that it does
    // not overtake older ones. LaneBlocked is asked as well as laneHeld_, because a dialog may
    // have opened since the last RefreshLane.
    if (laneHeld_ || !heldGains_.empty() || LaneBlocked() ||
        !CanShowGainNow(notice.SourceAnchorId())) {
        HoldGain({notice.ResourceId(), notice.Amount(), notice.SourceAnchorId()});
        return;
    }
    ShowResourceGainPopup(notice.ResourceId(), notice.Amount(), notice.SourceAnchorId(),
                          notice.SourceAnchorId());
}

// One source's stack at a time: another source's gains would rise into it.
bool MessagesArea::CanShowGainNow(const std::string& anchorId) const {
    // The blank id is turned into the centre key just as in ShowResourceGainPopup. The two must
    // agree, or a centre gain would take its own stack for another source's.
    const std::string key = text::IsBlank(anchorId) ? MainHudTables::CenterSourceKey : anchorId;
    for (const auto& [source, count] : activeResourceGainPopupSlots_) {
        if (source != key && count > 0) {
            return false;
        }
    }
    return true;
}

// Gains of one resource from one scene anchor that wait together show as one: a long dialog
// over a running job gives one "+60", not thirty "+2". One-off gains (a claim, an event, a
// battle's loot) keep their own entries.
void MessagesArea::HoldGain(Gain gain) {
    for (Gain& held : heldGains_) {
        // The test is on the new gain, so a blank anchor leaves at the first step and the gain
        // gets an entry of its own.
        if (text::IsBlank(gain.anchorId)) {
            break;
        }
        if (held.resourceId == gain.resourceId && held.anchorId == gain.anchorId) {
            // The sum is made in 64 bits and capped: 2147483600 + 100 would overflow an int32_t,
            // and is held as 2147483647.
            const int64_t sum = static_cast<int64_t>(held.amount) + gain.amount;
            held.amount = static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
            return;
        }
    }
    heldGains_.push_back(std::move(gain));
}

void MessagesArea::FlushHeldGains() {
    if (heldGains_.empty()) {
        return;
    }
    if (activeResourceGainPopupSlots_.empty()) {
        // What waited together (a dialog's gains, a battle's loot) rises together: one stack,
        // where the first of them rises, sized for all of them.
        const std::string stackAnchor = heldGains_.front().anchorId;
        // The count is taken before the loop shrinks the queue. The first popup places the stack
        // through FitStackInBand, which reads batchSize_, and the rest of the batch reuse that
        // place. It goes back to 0 afterwards so that later single gains are not sized for this
        // batch.
        batchSize_ = heldGains_.size();
        while (!heldGains_.empty()) {
            const Gain gain = std::move(heldGains_.front());
            heldGains_.pop_front();
            ShowResourceGainPopup(gain.resourceId, gain.amount, gain.anchorId, stackAnchor);
        }
        batchSize_ = 0;
        return;
    }
    // While popups are live, gains leave the queue just as long as the front one belongs to the
    // source that is showing. With A live and A, B, A waiting, the first A rises, B stops the
    // loop, and the last A stays behind it.
    while (!heldGains_.empty() && CanShowGainNow(heldGains_.front().anchorId)) {
        const Gain gain = std::move(heldGains_.front());
        heldGains_.pop_front();
        ShowResourceGainPopup(gain.resourceId, gain.amount, gain.anchorId, gain.anchorId);
    }
}

bool MessagesArea::RectIn(const engine::Node& space, const engine::Node* node, engine::Vec2& lo,
                          engine::Vec2& hi) {
    if (!node) {
        return false;
    }
    engine::Vec2 corners[4];
    // Corners 0 and 2 are taken as opposite corners, and the world corners are used directly as
    // screen points. The minimum and maximum below put lo and hi in order whichever corner comes
    // out lower. On failure lo and hi are left as they were.
    node->WorldCorners(corners);
    engine::Vec2 a;
    engine::Vec2 b;
    if (!engine::ui::ScreenPointToLocalPointInRectangle(space, corners[0], a) ||
        !engine::ui::ScreenPointToLocalPointInRectangle(space, corners[2], b)) {
        return false;
    }
    lo = {std::min(a.x, b.x), std::min(a.y, b.y)};
    hi = {std::max(a.x, b.x), std::max(a.y, b.y)};
    return true;
}

// Below the status line, the pirate chip, the job progress and the toast's place; above the
// tip's place and the action area.
MessagesArea::Band MessagesArea::GainBand() const {
    // The layer must exist, since it is dereferenced here without a test; FitStackInBand checks it
    // before calling.
    const engine::Node& layer = *resourceGainPopupRoot_;
    const engine::Rect area = layer.GetRect();
    // Starts from the whole layer, for example 540 to -540 for a height of 1080. Each obstacle
    // below can then only narrow it, by a minimum at the top and a maximum at the bottom. The two
    // may cross in a crowded layout; FitStackInBand deals with that.
    Band band{area.height * 0.5f, -area.height * 0.5f};
    const float centre = area.Center().y;
    engine::Vec2 lo;
    engine::Vec2 hi;
    // Bottom and top of a node, y up from the layer's centre.
    float bottom = 0.0f;
    float top = 0.0f;
    const auto VerticalSpan = [&](const engine::Node& space, const engine::Node* node, float& b,
                                  float& t) {
        if (!RectIn(space, node, lo, hi)) {
            return false;
        }
        // RectIn measures from the layer's pivot. Taking off the rectangle's centre gives the
        // coordinates used by the popups, which are anchored in the middle.
        b = lo.y - centre;
        t = hi.y - centre;
        return true;
    };
    for (const Ref<engine::Node>& above : {statusBar_, pirateChip_, progressPanel_}) {
        if (above && above->ActiveInHierarchy() && VerticalSpan(layer, above.Get(), bottom, top)) {
            band.top = std::min(band.top, bottom);
        }
    }
    // The toast and the tip move while they come in: their places are where they rest. The
    // toast's is kept only while it shows or waits; else a toast waits for the gains to go.
    if (auto* toast = achievementUnlockToast_.Get();
        toast && toast->toastRoot && (toast->IsPlaying() || toast->PendingCount() > 0)) {
        const engine::Node* root = toast->toastRoot.Get();
        if (VerticalSpan(layer, root, bottom, top)) {
            // The distance the toast still has to come down. With its bottom at 300 and 40 to go,
            // the band ends at 260. A toast already below its rest counts where it stands, since
            // the distance is not allowed under zero.
            const float lift = root->AnchoredPosition().y - toast->VisiblePosition().y;
            band.top = std::min(band.top, bottom - std::max(lift, 0.0f));
        }
    }
    // Unlike the status area above, the tabs are not asked whether they are active, so their room
    // is kept while they are hidden.
    if (sceneTabs_ && VerticalSpan(layer, sceneTabs_.Get(), bottom, top)) {
        band.bottom = std::max(band.bottom, top);
    }
    if (auto* tip = tipPopupView_.Get(); tip && tip->popupRoot) {
        const engine::Node* root = tip->popupRoot.Get();
        if (VerticalSpan(layer, root, bottom, top)) {
            // The sign is kept here: a tip 30 below its rest with its top at -300 gives a lift of
            // -30, and so a band bottom of -270. The room is kept whether or not a tip is showing,
            // as one may appear while the gains rise.
            const float lift = root->AnchoredPosition().y - tip->VisiblePosition().y;
            band.bottom = std::max(band.bottom, top - lift);
        }
    }
    return band;
}

// A stack may grow to as many popups as there are resources: its origin is moved so that all
// of them, risen, stay inside the band and on the screen, in three rows or, where the band is
// too low for three, two. Where it is too low for two the top wins: nothing covers the status
// line or the top bar.
MessagesArea::Stack MessagesArea::FitStackInBand(engine::Vec2 base, engine::Vec2 popupSize) const {
    if (!resourceGainPopupRoot_) {
        return {base, 3};
    }
    const float stackX = hud_.settings.resourceGainPopupStackOffsetX;
    const float stackY = hud_.settings.resourceGainPopupStackOffsetY;
    const engine::Vec2 half = popupSize * 0.5f;
    // The same floor of 10 as in ShowResourceGainPopup and GainsInToastPlace. The three must
    // match, or a popup would rise further than was allowed for.
    const float rise = std::max(hud_.settings.resourceGainPopupRiseDistance, 10.0f);
    const Band band = GainBand();
    const float width = resourceGainPopupRoot_->GetRect().width;
    // Sized for the largest of the resource count, the batch now rising and 1, because the origin
    // stays fixed while the stack is live and must suit the popups that join later.
    const int slots =
        static_cast<int>(std::max<size_t>({MainHudTables::TopResourceIds.size(), batchSize_, 1}));
    Stack stack{base, 3};
    for (const int rows : {3, 2}) {
        engine::Vec2 lo{0, 0};
        engine::Vec2 hi{0, 0};
        // Finds how far the offsets reach from the origin on each side. Slot 0 is at zero, so the
        // origin itself is inside the reach.
        for (int slot = 0; slot < slots; ++slot) {
            const engine::Vec2 offset = GainOffset(slot, stackX, stackY, rows);
            lo = {std::min(lo.x, offset.x), std::min(lo.y, offset.y)};
            hi = {std::max(hi.x, offset.x), std::max(hi.y, offset.y)};
        }
        // Take a band from 0 to -200, popups 60 high, a rise of 80 and a step of 40, with three
        // slots or more. Three rows reach 80, so highest = 0 - 80 - 80 - 30 = -190, below lowest =
        // -170, and they do not fit. Two rows reach 40, which gives highest = -150, and they do.
        const float highest = band.top - rise - hi.y - half.y;
        const float lowest = band.bottom - lo.y + half.y;
        const float left = -0.5f * width - lo.x + half.x;
        const float right = 0.5f * width - hi.x - half.x;
        stack.rows = rows;
        // The minimum is applied last so that the upper limit wins when the two cross. std::clamp
        // would not do here, as it requires its lower bound not to exceed the upper one.
        stack.origin.y = std::min(std::max(base.y, lowest), highest);
        // The same crossing is possible sideways on a narrow layer. There the stack is centred
        // between the two limits, overrunning both sides equally.
        stack.origin.x = left <= right ? std::clamp(base.x, left, right) : 0.5f * (left + right);
        // Stops at the first row count that fits. If neither does, the values for two rows remain.
        if (lowest <= highest) {
            break;
        }
    }
    return stack;
}

engine::Vec2 MessagesArea::ToastPlace() const {
    const auto* toast = achievementUnlockToast_.Get();
    if (!toast || !toast->toastRoot || !toast->toastRoot->Parent()) {
        return toastHome_;
    }
    const engine::Node& root = *toast->toastRoot;
    const engine::Node& parent = *root.Parent();
    // The authored place, then down below whatever it would cover.
    const float height = root.SizeDelta().y;
    const float pivotShift = (root.Pivot().y - 0.5f) * height;
    const engine::Rect area = parent.GetRect();
    const float anchorY = area.y + root.AnchorMin().y * area.height;
    // Turns the authored anchored position into the toast's centre in the parent's space, so that
    // it can be compared with the rectangles from RectIn. The return line undoes the same steps,
    // and a toast with nothing in its way gets its home back.
    float centre = anchorY + toastHome_.y - pivotShift;
    engine::Vec2 lo;
    engine::Vec2 hi;
    constexpr float kGap = 12.0f;
    for (const Ref<engine::Node>& above : {statusBar_, pirateChip_, progressPanel_}) {
        if (above && above->ActiveInHierarchy() && RectIn(parent, above.Get(), lo, hi)) {
            // The minimum moves the toast down and not up. For a toast 100 high under a chip whose
            // bottom is at 300, the centre is at most 300 - 12 - 50 = 238, and the lowest obstacle
            // decides.
            centre = std::min(centre, lo.y - kGap - 0.5f * height);
        }
    }
    return {toastHome_.x, centre + pivotShift - anchorY};
}

bool MessagesArea::GainsInToastPlace() const {
    const auto* toast = achievementUnlockToast_.Get();
    engine::Node* layer = resourceGainPopupRoot_.Get();
    if (!toast || !toast->toastRoot || !layer || activeResourceGainPopups_.empty()) {
        return false;
    }
    engine::Vec2 lo;
    engine::Vec2 hi;
    if (!RectIn(*layer, toast->toastRoot.Get(), lo, hi)) {
        return false;
    }
    // Where it rests and the slide it comes in by.
    const float lift = toast->toastRoot->AnchoredPosition().y - toast->VisiblePosition().y;
    // The toast may be away from its rest when it is measured, so its offset is taken off first.
    // The slide distance is then added on top, because the toast passes through that strip on its
    // way in.
    const float bottom = lo.y - lift;
    const float top = hi.y - lift + views::AchievementUnlockToastView::SlideDistance;
    engine::Vec2 a;
    engine::Vec2 b;
    for (const Ref<engine::Node>& popup : activeResourceGainPopups_) {
        // A popup ends higher than it starts: the rise counts.
        const float rise = std::max(hud_.settings.resourceGainPopupRiseDistance, 10.0f);
        // The full rise is added to where the popup is now, even if it has risen part of the way,
        // so the test leans towards waiting. Only heights are compared: a popup off to one side
        // also counts.
        if (popup && RectIn(*layer, popup.Get(), a, b) && a.y < top && b.y + rise > bottom) {
            return true;
        }
    }
    return false;
}

// The toast plays when no dialog is open and no gain rises through its place; until it plays
// its place follows the job progress above it.
void MessagesArea::RefreshToast() {
    auto* toast = achievementUnlockToast_.Get();
    if (!toast) {
        return;
    }
    // The place is updated while the toast is idle; moving it during play would make it jump.
    if (!toast->IsPlaying()) {
        toast->SetRestingPosition(ToastPlace());
    }
    // A dialog holds even a playing toast, but gains hold back just one that has not started, so a
    // gain cannot interrupt a toast on show.
    const bool wait = laneHeld_ || (!toast->IsPlaying() && GainsInToastPlace());
    if (toast->IsHeld() != wait) {
        toast->SetHeld(wait);
    }
}

void MessagesArea::LaunchFlyer(const std::string& resourceId, engine::Vec2 start,
                               engine::Node* popupIcon) {
    engine::Node* layer = resourceGainPopupRoot_.Get();
    const auto icon = hud_.topBar->ResourceIconSprites().find(resourceId);
    engine::Vec2 chip;
    engine::Vec2 local;
    // The checks are ordered so that the map iterator is compared with the end before it is read.
    // If any fails there is no flight, and the popup simply keeps its icon as it fades.
    if (!layer || icon == hud_.topBar->ResourceIconSprites().end() || !icon->second ||
        !hud_.topBar->ChipIconCentre(resourceId, chip) ||
        !engine::ui::ScreenPointToLocalPointInRectangle(*layer, chip, local)) {
        return;
    }
    // The flyer is anchored at the layer's middle, while the converted point is measured from the
    // layer's pivot, so the centre of the rectangle is taken off.
    const engine::Vec2 target = local - layer->GetRect().Center();
    engine::Node* flyer = hud_.World()->CreateUiNode(FlyerName, layer);
    flyer->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    flyer->SetPivot({0.5f, 0.5f});
    flyer->SetSizeDelta({48, 48});
    flyer->SetAnchoredPosition(start);
    auto* image = flyer->AddComponent<engine::ui::Image>();
    image->sprite = icon->second;
    image->preserveAspect = true;
    image->raycastTarget = false;
    // Hidden until the delay is over, as the popup still shows its own icon until then. The
    // callback below swaps the two in one step, so the icon appears to leave the popup.
    flyer->SetActive(false);

    using engine::tween::Ease;
    auto& tweens = hud_.World()->Tweens();
    engine::Ref<engine::Node> flyerRef(flyer);
    auto sequence = tweens.NewSequence();
    sequence->AppendInterval(FlightDelaySeconds);
    // The icon leaves its popup: the amount stays behind and fades.
    engine::Ref<engine::Node> iconRef(popupIcon);
    sequence->AppendCallback([flyerRef, iconRef] {
        if (flyerRef) {
            flyerRef->SetActive(true);
        }
        if (iconRef) {
            iconRef->SetActive(false);
        }
    });
    // Movement and shrinking run together after the 0.35 second delay and take 0.5 seconds, so the
    // chip pulses about 0.85 seconds after the popup appears.
    sequence->Append(views::Eased(tweens.AnchorPos(flyer, target, FlightSeconds), Ease::InCubic));
    sequence->Join(views::Eased(tweens.Scale(flyer, 0.8f, FlightSeconds), Ease::InQuad));
    sequence->AppendCallback([this, self = hud_.OwnerRef(), flyerRef, resourceId] {
        // The owner's reference is tested before any member is touched, because the captured
        // pointer to this object says nothing about whether the HUD still exists.
        if (!self) {
            return;
        }
        if (flyerRef) {
            flyerRef->Destroy();
        }
        // With the lane held the top bar may lie under a dialog, so the pulse is left out.
        if (!laneHeld_) {
            hud_.topBar->PulseChip(resourceId);
        }
    });
    sequence->SetUpdate(true).SetLink(flyer);
}

engine::Node* MessagesArea::EnsureResourceGainPopupLayer() {
    if (!resourceGainPopupRoot_) {
        CacheResourceGainPopupRoot();
    }
    // Created when the HUD has no such child, under the same name that CacheResourceGainPopupRoot
    // searches for, so a later lookup finds this layer.
    if (!resourceGainPopupRoot_) {
        engine::Node* layer = hud_.World()->CreateUiNode(kPopupLayerName, hud_.Root());
        layer->Stretch();
        resourceGainPopupRoot_ = layer;
    }
    return resourceGainPopupRoot_.Get();
}

engine::Vec2 MessagesArea::ResourceGainBasePosition(const std::string& anchorId) const {
    engine::Node* layer = resourceGainPopupRoot_.Get();
    if (layer && !text::IsBlank(anchorId)) {
        const auto it = resourceGainAnchors_.find(anchorId);
        // An anchor whose node has gone is still in the map with an empty reference. It falls
        // through to the centre offset, as do a blank id, an unknown id and a point that cannot be
        // converted.
        if (it != resourceGainAnchors_.end() && it->second) {
            const engine::Vec3 world =
                it->second->WorldPosition() + hud_.settings.resourceGainWorldOffset;
            const engine::sprites::Camera* camera = hud_.World()->MainCamera();
            engine::Vec2 local;
            // Without a camera the engine reads the point as screen pixels, which is what a
            // UI anchor's world position already is.
            if (engine::ui::WorldToLocalPointInRectangle(*layer, camera, {world.x, world.y},
                                                         local)) {
                return local;
            }
        }
    }
    return hud_.settings.resourceGainPopupCenterOffset;
}

void MessagesArea::ShowResourceGainPopup(const std::string& resourceId, int32_t amount,
                                         const std::string& anchorId,
                                         const std::string& stackAnchor) {
    if (amount <= 0 || text::IsBlank(resourceId)) {
        return;
    }
    engine::Node* layer = EnsureResourceGainPopupLayer();
    if (!resourceGainPopupPrefabLoaded_) {
        // Set before loading, so a missing prefab is looked for once and not again with each gain.
        resourceGainPopupPrefabLoaded_ = true;
        if (auto json = engine::Resources::LoadJson(MainHudTables::ResourceGainPopupPath)) {
            resourceGainPopupPrefab_ =
                std::make_shared<const engine::prefab::Json>(std::move(*json));
        }
    }
    if (!resourceGainPopupPrefab_) {
        hud_.ReportOnce(resourceGainPopupPrefabWarningLogged_, kMissingTemplate);
        return;
    }
    layer->SetAsLastSibling();
    engine::Node* popup = engine::prefab::Instantiate(*hud_.World(), *resourceGainPopupPrefab_,
                                                      layer, MainHudTables::ResourceGainPopupPath);
    if (!popup) {
        hud_.ReportOnce(resourceGainPopupPrefabWarningLogged_, kMissingTemplate);
        return;
    }
    popup->SetName("ResourceGainPopup");
    activeResourceGainPopups_.emplace_back(popup);
    popup->SetAsLastSibling();
    popup->SetActive(true);
    popup->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    popup->SetPivot({0.5f, 0.5f});

    // The popup is counted under the stack it joins, which for a batch is the first gain's source
    // and not its own. The same key is captured below, so the slot is given back to the right
    // stack.
    const std::string sourceKey =
        text::IsBlank(stackAnchor) ? MainHudTables::CenterSourceKey : stackAnchor;
    // The slot is the count before this popup joins: the first gets 0 and stands at the origin.
    const int slot = activeResourceGainPopupSlots_[sourceKey]++;
    auto stack = stackOrigins_.find(sourceKey);
    // The place is worked out by the first popup of a stack and kept until the last one goes.
    // Fitting it for each popup would shift the origin as the toast or the tip changes, and the
    // entries would no longer line up.
    if (stack == stackOrigins_.end()) {
        stack = stackOrigins_
                    .emplace(sourceKey, FitStackInBand(ResourceGainBasePosition(stackAnchor),
                                                       popup->SizeDelta()))
                    .first;
    }
    // The floor of 0.2 also keeps the division by duration below from meeting zero.
    const float duration = std::max(hud_.settings.resourceGainPopupDuration, 0.2f);
    const float riseDistance = std::max(hud_.settings.resourceGainPopupRiseDistance, 10.0f);
    const engine::Vec2 start =
        stack->second.origin + GainOffset(slot, hud_.settings.resourceGainPopupStackOffsetX,
                                          hud_.settings.resourceGainPopupStackOffsetY,
                                          stack->second.rows);
    popup->SetAnchoredPosition(start);

    auto* icon = engine::ui::FindWidgetComponent<engine::ui::Image>(popup, "ResourceIcon");
    auto* amountText = engine::ui::FindWidgetComponent<engine::ui::Text>(popup, "AmountText");
    if (!icon || !amountText) {
        // Undoes what was registered above. Without it the slot would stay counted, and
        // CanShowGainNow would hold back the other sources' gains.
        ReleaseResourceGainSlot(sourceKey);
        ForgetResourceGainPopup(popup);
        hud_.ReportOnce(resourceGainPopupContentWarningLogged_, kBadTemplate);
        popup->Destroy();
        return;
    }
    const auto iconIt = hud_.topBar->ResourceIconSprites().find(resourceId);
    icon->sprite = iconIt == hud_.topBar->ResourceIconSprites().end() ? nullptr : iconIt->second;
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    // An unknown resource, or one without a sprite, shows its amount alone.
    icon->GetNode()->SetActive(icon->sprite != nullptr);
    amountText->text = fmt::format("+{}", amount);
    if (amountText->font.empty()) {
        amountText->font = resourceGainPopupFont_;
    }
    amountText->raycastTarget = false;

    // Records the gain's own anchor and not the stack it joined, so that when HoldLane puts it
    // back in the queue it is the same gain that came in.
    liveGains_[popup] = Gain{resourceId, amount, anchorId};
    // The flight starts from the popup's icon, where the rise has taken it by then.
    const float risen = 1.0f - std::pow(1.0f - std::min(FlightDelaySeconds / duration, 1.0f), 3.0f);
    LaunchFlyer(resourceId,
                start + engine::Vec2{-0.5f * popup->SizeDelta().x + 28.0f, risen * riseDistance},
                icon->GetNode());

    auto* group = popup->GetOrAddComponent<engine::ui::CanvasGroup>();
    group->alpha = 1.0f;
    group->blocksRaycasts = false;
    group->interactable = false;

    using engine::tween::Ease;
    auto& tweens = hud_.World()->Tweens();
    const engine::Vec2 end = start + engine::Vec2{0, riseDistance};
    auto sequence = tweens.NewSequence();
    sequence->Append(views::Eased(tweens.AnchorPos(popup, end, duration), Ease::OutCubic));
    sequence->Join(views::Eased(tweens.Fade(group, 0.0f, duration), Ease::InCubic));
    engine::Ref<engine::Node> popupRef(popup);
    sequence->AppendCallback([this, self = hud_.OwnerRef(), popupRef, sourceKey] {
        // Both references are tested first: the HUD may be gone, or the popup already destroyed by
        // ClearResourceGainPopups, which has by then reset the counts.
        if (!self || !popupRef) {
            return;
        }
        ReleaseResourceGainSlot(sourceKey);
        ForgetResourceGainPopup(popupRef.Get());
        popupRef->Destroy();
    });
    sequence->SetUpdate(true).SetLink(popup);
}

void MessagesArea::ReleaseResourceGainSlot(const std::string& sourceKey) {
    const auto it = activeResourceGainPopupSlots_.find(sourceKey);
    if (it == activeResourceGainPopupSlots_.end()) {
        return;
    }
    // The last popup of a source takes the entry and the stack's place with it, so the next gain
    // is fitted afresh. Entries must not linger at zero, because FlushHeldGains reads an empty map
    // as no popups showing.
    if (it->second < 2) {
        activeResourceGainPopupSlots_.erase(it);
        stackOrigins_.erase(sourceKey);
    } else {
        --it->second;
    }
}

void MessagesArea::ForgetResourceGainPopup(engine::Node* popup) {
    // The popup must still exist when this is called, as its address is the key here; callers
    // destroy it afterwards. The sweep below also removes references whose nodes have already
    // gone.
    liveGains_.erase(popup);
    std::erase_if(activeResourceGainPopups_,
                  [popup](const Ref<engine::Node>& live) { return !live || live.Get() == popup; });
}

void MessagesArea::ClearResourceGainPopups() {
    for (auto it = activeResourceGainPopups_.rbegin(); it != activeResourceGainPopups_.rend();
         ++it) {
        if (*it) {
            (*it)->Destroy();
        }
    }
    // The four containers describe the same popups and are emptied together. A slot count left
    // behind would block other sources, and a stack place left behind would be reused for the next
    // gain. Held gains are not touched.
    activeResourceGainPopups_.clear();
    activeResourceGainPopupSlots_.clear();
    liveGains_.clear();
    stackOrigins_.clear();
    // Flights under way die with their layer's children.
    if (engine::Node* layer = resourceGainPopupRoot_.Get()) {
        // Counts down so that a child leaving the list does not shift those still to be visited.
        // The test i-- > 0 ends the loop properly for an unsigned index, also when the layer has
        // no children.
        for (size_t i = layer->ChildCount(); i-- > 0;) {
            engine::Node* child = layer->Child(i);
            if (child && child->Name() == FlyerName) {
                child->Destroy();
            }
        }
    }
}

}  // namespace kelpmoor::ui::presenters
