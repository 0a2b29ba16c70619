// Resource gains float up as "+N" popups from where they were earned (a registered scene
// anchor such as the worker's head, else the screen centre). Simultaneous popups of one source
// fan out by slot instead of overlapping.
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

engine::Vec2 MessagesArea::StackOffset(int slot, float stackOffsetX, float stackOffsetY) {
    if (slot <= 0) {
        return {0, 0};
    }
    const float k = static_cast<float>(slot);
    const float x = std::min(0.4f + 0.2f * k, 1.0f) * std::max(stackOffsetX, 0.0f);
    return {slot % 2 == 1 ? x : -x, std::max(stackOffsetY, 8.0f) * k};
}

engine::Vec2 MessagesArea::GainOffset(int slot, float stackOffsetX, float stackOffsetY) {
    if (slot < 3) {
        return StackOffset(slot, stackOffsetX, stackOffsetY);
    }
    const int column = slot / 3;
    const float side = column % 2 == 1 ? -1.0f : 1.0f;
    const engine::Vec2 row = StackOffset(slot % 3, 0.0f, stackOffsetY);
    return {side * GainColumnWidth * static_cast<float>((column + 1) / 2), row.y};
}

int MessagesArea::ResourceGainSlotCount(const std::string& sourceKey) const {
    const auto it = activeResourceGainPopupSlots_.find(sourceKey);
    return it == activeResourceGainPopupSlots_.end() ? 0 : it->second;
}

void MessagesArea::RegisterResourceGainAnchor(const std::string& anchorId, engine::Node* node) {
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
    resourceGainPopupRoot_ = engine::ui::FindChild(hud_.Root(), kPopupLayerName);
}

void MessagesArea::CacheGainPopups() {
    CacheResourceGainPopupRoot();
    resourceGainPopupFont_ = hud_.FindUiFont();
}

void MessagesArea::HandleResourceGained(const runtime::systems::ResourceGainNotice& notice) {
    if (!hud_.IsActiveAndEnabled() || !hud_.gameplay || notice.Amount() <= 0) {
        return;
    }
    ShowResourceGainPopup(notice.ResourceId(), notice.Amount(), notice.SourceAnchorId());
}

engine::Node* MessagesArea::EnsureResourceGainPopupLayer() {
    if (!resourceGainPopupRoot_) {
        CacheResourceGainPopupRoot();
    }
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
                                         const std::string& anchorId) {
    if (amount <= 0 || text::IsBlank(resourceId)) {
        return;
    }
    engine::Node* layer = EnsureResourceGainPopupLayer();
    if (!resourceGainPopupPrefabLoaded_) {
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

    const std::string sourceKey =
        text::IsBlank(anchorId) ? MainHudTables::CenterSourceKey : anchorId;
    const int slot = activeResourceGainPopupSlots_[sourceKey]++;
    const engine::Vec2 start = ResourceGainBasePosition(anchorId) +
                               GainOffset(slot, hud_.settings.resourceGainPopupStackOffsetX,
                                          hud_.settings.resourceGainPopupStackOffsetY);
    popup->SetAnchoredPosition(start);

    auto* icon = engine::ui::FindWidgetComponent<engine::ui::Image>(popup, "ResourceIcon");
    auto* amountText = engine::ui::FindWidgetComponent<engine::ui::Text>(popup, "AmountText");
    if (!icon || !amountText) {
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
    icon->GetNode()->SetActive(icon->sprite != nullptr);
    amountText->text = fmt::format("+{}", amount);
    if (amountText->font.empty()) {
        amountText->font = resourceGainPopupFont_;
    }
    amountText->raycastTarget = false;

    auto* group = popup->GetOrAddComponent<engine::ui::CanvasGroup>();
    group->alpha = 1.0f;
    group->blocksRaycasts = false;
    group->interactable = false;

    using engine::tween::Ease;
    auto& tweens = hud_.World()->Tweens();
    const float duration = std::max(hud_.settings.resourceGainPopupDuration, 0.2f);
    const engine::Vec2 end =
        start + engine::Vec2{0, std::max(hud_.settings.resourceGainPopupRiseDistance, 10.0f)};
    auto sequence = tweens.NewSequence();
    sequence->Append(views::Eased(tweens.AnchorPos(popup, end, duration), Ease::OutCubic));
    sequence->Join(views::Eased(tweens.Fade(group, 0.0f, duration), Ease::InCubic));
    engine::Ref<engine::Node> popupRef(popup);
    sequence->AppendCallback([this, self = hud_.OwnerRef(), popupRef, sourceKey] {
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
    if (it->second < 2) {
        activeResourceGainPopupSlots_.erase(it);
    } else {
        --it->second;
    }
}

void MessagesArea::ForgetResourceGainPopup(engine::Node* popup) {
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
    activeResourceGainPopups_.clear();
    activeResourceGainPopupSlots_.clear();
}

}  // namespace kelpmoor::ui::presenters
