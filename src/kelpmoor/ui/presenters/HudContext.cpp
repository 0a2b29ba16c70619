/*
 * Serves the HUD areas from the one component passed to the constructor: root, world and enabled
 * state are read from it on each call instead of being stored. Dialog lookups are remembered
 * between calls in weak slots, and ForgetDialogs empties them. A panel copied in goes through
 * CopyPanelAsset, which parents it to the root, renames it and then fills its missing fonts
 * through FindUiFont. Feedback and the font search use the messages area directly, so that pointer
 * must be set before either is called.
 */
#include "kelpmoor/ui/presenters/HudContext.h"

#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/services/ads/IRewardedAdService.h"
#include "kelpmoor/ui/presenters/MainHudWidgets.h"
#include "kelpmoor/ui/presenters/MessagesArea.h"
#include "platform/Log.h"

namespace kelpmoor::ui::presenters {

// ---------------------------------------------------------------- text widget

void TextWidget::SetText(const std::string& value) const {
    // The string is written only when it differs, so a caller may set the same caption on every
    // redraw.
    if (text && text->text != value) {
        text->text = value;
    }
}

void TextWidget::SetVisible(bool visible) const {
    // Compares the node's own flag, not its state in the hierarchy: under a hidden parent the flag
    // is still updated and counts once the parent shows.
    if (text && text->GetNode()->ActiveSelf() != visible) {
        text->GetNode()->SetActive(visible);
    }
}

// ---------------------------------------------------------------- context

HudContext::HudContext(engine::Component& owner, MainHudSettings& hudSettings)
    : settings(hudSettings), owner_(&owner) {}

engine::Node* HudContext::Root() const {
    return owner_->GetNode();
}

engine::World* HudContext::World() const {
    return owner_->GetWorld();
}

bool HudContext::IsActiveAndEnabled() const {
    return owner_->IsActiveAndEnabled();
}

engine::Ref<engine::Component> HudContext::OwnerRef() const {
    return engine::Ref<engine::Component>(owner_);
}

namespace {

// The dialogs and panels drawn over the HUD.
constexpr const char* kCoveringDialogs[] = {"OfflineRewardPanel",
                                            "EventPanel",
                                            "FailedPanel",
                                            "PiratePanel",
                                            "HUD_ResourceShortagePanel",
                                            "HUD_settingsPanel",
                                            "AchievementPanel",
                                            "PrivilegePanel",
                                            "InfoOverlay",
                                            "HUD_energyPanel",
                                            "energyPanel"};

}  // namespace

engine::Node* HudContext::OpenCoveringDialog() const {
    static_assert(std::size(kCoveringDialogs) == CoveringDialogCount);
    engine::Node* root = Root();
    // The search starts one level above the HUD root, because some panels are siblings of the HUD
    // and not its children.
    engine::Node* scope = root->Parent() ? root->Parent() : root;
    engine::Node* open = nullptr;
    for (size_t i = 0; i < CoveringDialogCount; ++i) {
        // An empty slot is searched for again on each call, so a panel created later is still
        // found; a panel that never exists costs a search each time.
        if (!dialogs_[i]) {
            dialogs_[i] = engine::ui::FindWidget(scope, kCoveringDialogs[i]);
        }
        if (dialogs_[i] && dialogs_[i]->ActiveInHierarchy()) {
            // The loop runs on after a hit, so with several panels open the one latest in the name
            // list wins.
            open = dialogs_[i].Get();
        }
    }
    if (!open) {
        return nullptr;
    }
    for (const char* box : {"Dialog", "panelBackground"}) {
        if (engine::Node* found = engine::ui::FindChild(open, box)) {
            return found;
        }
    }
    return open;
}

void HudContext::ForgetDialogs() const {
    for (auto& dialog : dialogs_) {
        dialog = nullptr;
    }
}

void HudContext::Refresh() const {
    if (refresh) {
        refresh();
    }
}

void HudContext::Feedback(const std::string& message) const {
    messages->HandleFeedback(message);
}

void HudContext::ReportOnce(bool& flag, const char* message, bool warning) {
    if (flag) {
        return;
    }
    // The flag is set by reference, so the caller must keep it as long as the message should stay
    // silent.
    flag = true;
    if (warning) {
        platform::LogWarning(message);
    } else {
        platform::LogError(message);
    }
}

std::string HudContext::FindUiFont() const {
    engine::Node* root = Root();
    const auto fontOf = [](engine::ui::Text* text) -> const std::string* {
        return text && !text->font.empty() ? &text->font : nullptr;
    };
    const auto captionUnder = [root](const char* button, const char* caption) {
        engine::Node* node = engine::ui::FindWidget(root, button);
        return node ? engine::ui::FindWidgetComponent<engine::ui::Text>(node, caption) : nullptr;
    };
    // Known captions are asked first, in this order; a missing one, or one with an empty font,
    // passes to the next.
    for (engine::ui::Text* text :
         {captionUnder("EnergyBotton", "RewardText"),
          captionUnder("specialBottom", "AchievementText"), messages->StatusText()}) {
        if (const std::string* font = fontOf(text)) {
            return *font;
        }
    }
    // Last resort is the first text under the root that names a font, hidden ones included.
    for (engine::ui::Text* text : root->GetComponentsInChildren<engine::ui::Text>(true)) {
        if (const std::string* font = fontOf(text)) {
            return *font;
        }
    }
    return {};
}

void HudContext::ApplyUiFont(engine::Node& copy) const {
    const std::string font = FindUiFont();
    for (engine::ui::Text* text : copy.GetComponentsInChildren<engine::ui::Text>(true)) {
        // A font the asset names itself is kept; only empty ones are filled in.
        if (text->font.empty()) {
            text->font = font;
        }
    }
}

engine::Node* HudContext::CopyPanelAsset(const char* assetPath, const char* instanceName) const {
    if (!engine::Resources::FindFile(assetPath, {".json"})) {
        return nullptr;
    }
    engine::Node* copy = engine::prefab::InstantiateResource(*World(), assetPath, Root());
    if (copy) {
        copy->SetName(instanceName);
        ApplyUiFont(*copy);
    }
    return copy;
}

// ---------------------------------------------------------------- rewarded videos

void HudContext::ShowRewardedAd(runtime::services::RewardAdPlacement placement,
                                std::function<void(bool)> onCompleted) const {
    std::shared_ptr<runtime::services::IRewardedAdService> service =
        app ? app->RewardedAds() : nullptr;
    // The callback runs here before this method returns, so callers must be ready for an answer
    // during their own call.
    if (!service) {
        onCompleted(false);
        return;
    }
    // The service may answer after the HUD was torn down (a scene load while a video plays);
    // such an answer reaches nobody. The service is kept alive by its own answer.
    service->ShowRewardedAd(placement,
                            [self = OwnerRef(), service, done = std::move(onCompleted)](bool ok) {
                                if (self) {
                                    done(ok);
                                }
                            });
}

std::string HudContext::AdBlockMessage(const std::string& fallback) const {
    return app ? app->AdBlockMessage(fallback) : fallback;
}

}  // namespace kelpmoor::ui::presenters
