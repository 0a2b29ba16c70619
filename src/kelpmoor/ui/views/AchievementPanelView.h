/*
 * Declares a card that displays one achievement and the panel that owns the list of them. The
 * panel is given definitions and the gameplay runtime on each refresh, chooses an icon by category
 * and hands plain values to the cards, which keep no achievement of their own. The public
 * references must be set before anything is filled in, and both classes report that through
 * IsConfigured.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "kelpmoor/data/GameDefinitions.h"

namespace kelpmoor::runtime::systems {
// A forward declaration is enough, because the header only uses a pointer to it.
class GameplayRuntime;
}

namespace kelpmoor::ui::views {

// One achievement: icon, name, description, reward and progress.
class AchievementCardView final : public engine::Component {
  public:
    const char* TypeName() const override { return "AchievementCardView"; }
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;

    bool IsConfigured() const {
        return iconImage && titleText && summaryText && rewardText && progressText &&
               progressSlider;
    }
    // The value may lie outside the target's range; it is limited for display.
    void Bind(const data::AchievementDefinition* achievement, int32_t currentValue, bool unlocked,
              const std::shared_ptr<engine::Sprite>& categoryIcon);
    void SetVisible(bool visible);
    const std::shared_ptr<engine::Sprite>& DefaultIcon() const { return defaultIcon_; }

    engine::Ref<engine::ui::Image> iconImage;
    engine::Ref<engine::ui::Text> titleText;
    engine::Ref<engine::ui::Text> summaryText;
    engine::Ref<engine::ui::Text> rewardText;
    engine::Ref<engine::ui::Text> progressText;
    engine::Ref<engine::ui::Slider> progressSlider;

  private:
    std::shared_ptr<engine::Sprite> defaultIcon_;
    // A separate flag is needed because the stored default picture may be null.
    bool defaultTaken_ = false;
};

// The scrollable list of every achievement with its progress, one card each, copied from a
// template card; cards are never destroyed, a shorter list hides the rest.
class AchievementPanelView final : public engine::Component {
  public:
    // One row of the category table as it is edited; Initialise turns the rows into a map for
    // lookup.
    struct CategoryIconEntry {
        std::string category;
        std::shared_ptr<engine::Sprite> sprite;
        void VisitFields(engine::FieldVisitor& v) {
            v.Field("category", category);
            v.Field("sprite", sprite);
        }
    };

    const char* TypeName() const override { return "AchievementPanelView"; }
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;

    bool IsConfigured() const;
    void SetCloseHandler(std::function<void()> handler);
    void SetVisible(bool visible);
    // Does nothing if either pointer is null or a reference is missing. Neither pointer is kept
    // after the call.
    void Refresh(const std::vector<data::AchievementDefinition>* achievements,
                 const runtime::systems::GameplayRuntime* gameplay);
    void ResetScrollToTop();
    std::shared_ptr<engine::Sprite> ResolveIcon(const std::string& category) const;
    const std::vector<engine::Ref<AchievementCardView>>& Cards() const { return cards_; }

    engine::Ref<engine::ui::Text> titleText;
    engine::Ref<engine::ui::Text> summaryText;
    engine::Ref<engine::ui::Button> closeButton;
    engine::Ref<engine::ui::ScrollRect> scrollRect;
    engine::Ref<engine::Node> contentRoot;
    engine::Ref<AchievementCardView> cardTemplate;
    // Used when a category has no icon; if left empty, it is filled from the template card's
    // picture.
    std::shared_ptr<engine::Sprite> defaultIcon;
    // Entries with no category or no picture are skipped; a later one wins.
    std::vector<CategoryIconEntry> categoryIcons;

  private:
    void Initialise();

    // In list order, so card i shows achievement i. It can be longer than the current list.
    std::vector<engine::Ref<AchievementCardView>> cards_;
    // Built once from categoryIcons, so later edits to that list have no effect on the lookup.
    std::map<std::string, std::shared_ptr<engine::Sprite>> iconByCategory_;
    std::function<void()> closeRequested_;
    bool initialised_ = false;
};

}  // namespace kelpmoor::ui::views
