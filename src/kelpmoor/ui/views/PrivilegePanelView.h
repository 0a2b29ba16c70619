#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "kelpmoor/data/GameDefinitions.h"

namespace kelpmoor::runtime::systems {
class GameplayRuntime;
}

namespace kelpmoor::ui::views {

// One privilege: icon, name, bonus, the base level that unlocks it, and either the "activated"
// mark or the button that asks for its activation.
class PrivilegeCardView final : public engine::Component {
  public:
    using ActivationHandler = std::function<void(const data::PrivilegeDefinition&)>;

    const char* TypeName() const override { return "PrivilegeCardView"; }
    void VisitFields(engine::FieldVisitor& v) override;

    bool IsConfigured() const {
        return cardBackground && privilegeIcon && privilegeNameText && privilegeBonusText &&
               unlockLevelText && privilegeStatusText && activatedCheckmark && activateButton &&
               activateButtonText && lockedBackgroundSprite && activatedBackgroundSprite;
    }
    void Bind(const data::PrivilegeDefinition* privilege, int32_t baseLevel, bool activated,
              const std::shared_ptr<engine::Sprite>& icon, bool activationInFlight,
              const ActivationHandler& activationRequested);
    void SetVisible(bool visible);

    engine::Ref<engine::ui::Image> cardBackground;
    engine::Ref<engine::ui::Image> privilegeIcon;
    engine::Ref<engine::ui::Text> privilegeNameText;
    engine::Ref<engine::ui::Text> privilegeBonusText;
    engine::Ref<engine::ui::Text> unlockLevelText;
    engine::Ref<engine::ui::Text> privilegeStatusText;
    engine::Ref<engine::Node> activatedCheckmark;
    engine::Ref<engine::ui::Button> activateButton;
    engine::Ref<engine::ui::Text> activateButtonText;
    std::shared_ptr<engine::Sprite> lockedBackgroundSprite;
    std::shared_ptr<engine::Sprite> activatedBackgroundSprite;
};

// The list of the base privileges, one card each, copied from a template card. It reports
// which privilege was tapped and shows which one waits for its video; the HUD runs the rest.
// A refresh that finds nothing changed (base level, which are active, how many, which one
// waits) rebinds nothing.
class PrivilegePanelView final : public engine::Component {
  public:
    const char* TypeName() const override { return "PrivilegePanelView"; }
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;

    bool IsConfigured() const;
    void SetCloseHandler(std::function<void()> handler);
    void SetActivationHandler(PrivilegeCardView::ActivationHandler handler);
    void SetVisible(bool visible);
    void Refresh(const std::vector<data::PrivilegeDefinition>* privileges,
                 const runtime::systems::GameplayRuntime* gameplay,
                 const std::optional<std::string>& pendingPrivilegeId);
    void Invalidate();
    void ResetScrollToTop();
    // One bonus kind alone picks its icon; none or several, the default.
    std::shared_ptr<engine::Sprite> ResolveIcon(const data::PrivilegeDefinition* privilege) const;
    const std::vector<engine::Ref<PrivilegeCardView>>& Cards() const { return cards_; }
    // How many refreshes bound the cards: the ones that found something changed.
    int32_t BindCount() const { return bindCount_; }

    engine::Ref<engine::ui::Text> privilegeTitleText;
    engine::Ref<engine::ui::Text> privilegeCountText;
    engine::Ref<engine::ui::Button> closeButton;
    engine::Ref<engine::ui::ScrollRect> privilegeScrollView;
    engine::Ref<engine::Node> privilegeListContent;
    engine::Ref<PrivilegeCardView> privilegeCardTemplate;
    std::shared_ptr<engine::Sprite> defaultIcon;
    std::shared_ptr<engine::Sprite> outputIcon;
    std::shared_ptr<engine::Sprite> defenseIcon;
    std::shared_ptr<engine::Sprite> salvageIcon;
    std::shared_ptr<engine::Sprite> buildSpeedIcon;
    std::shared_ptr<engine::Sprite> exploreIcon;
    std::shared_ptr<engine::Sprite> foodSaveIcon;
    std::shared_ptr<engine::Sprite> expIcon;
    std::shared_ptr<engine::Sprite> hpIcon;

  private:
    void Initialise();
    void AttachCloseListener();

    std::vector<engine::Ref<PrivilegeCardView>> cards_;
    std::function<void()> closeRequested_;
    PrivilegeCardView::ActivationHandler activationRequested_;
    int32_t lastBaseLevel_ = -1;
    int32_t lastActivatedHash_ = 0;
    int32_t lastDefinitionCount_ = -1;
    std::optional<std::string> lastPendingPrivilegeId_;
    int32_t bindCount_ = 0;
    bool initialised_ = false;
};

}  // namespace kelpmoor::ui::views
