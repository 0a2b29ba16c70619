/*
 * Gives the HUD one handle on the story panel's parts. Awake calls EnsureBound, which is public so
 * that code holding the panel can bind it earlier; the references it relies on are the fields at
 * the bottom. The accessors then lend out bare pointers from those references, without passing
 * ownership, and the setters work on the same shared set of parts.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace kelpmoor::ui::views {

// The full-screen panel the opening story is typed on. It finds its parts by name and offers
// small operations; the HUD drives the typing and decides what the buttons do.
class IntroStoryPanelView final : public engine::Component {
  public:
    // These strings are the contract with the node tree: rename a node there and its constant here
    // has to change with it.
    static constexpr const char* BackgroundName = "StoryBackground";
    static constexpr const char* ShadeName = "StoryReadabilityShade";
    static constexpr const char* StoryTextName = "StoryText";
    static constexpr const char* SeparatorName = "StorySeparator";
    static constexpr const char* ContinueButtonName = "ContinueButton";
    static constexpr const char* SkipButtonName = "SkipButton";

    const char* TypeName() const override { return "IntroStoryPanelView"; }
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override { EnsureBound(); }

    void EnsureBound();
    // Only the root, the text and the two buttons count. The background, shade, separator, canvas
    // group and button captions may be unbound while this still returns true.
    bool IsConfigured() const { return root && storyText && continueButton && skipButton; }
    void SetBackground(const std::shared_ptr<engine::Sprite>& picture);
    void ApplyFont(const std::string& font);
    // Skip comes first and continue second. Both have the same type, so swapped arguments would
    // still compile.
    void BindActions(std::function<void()> skipAction, std::function<void()> continueAction);
    void SetFinishedVisible(bool visible);
    void SetStoryText(const std::string& value);
    void SetVisible(bool visible);

    engine::Node* Root() const { return root.Get(); }
    engine::ui::Image* BackgroundImage() const { return backgroundImage.Get(); }
    engine::ui::Text* StoryText() const { return storyText.Get(); }
    engine::ui::Text* SeparatorText() const { return separatorText.Get(); }
    engine::ui::Button* ContinueButton() const { return continueButton.Get(); }
    engine::ui::Button* SkipButton() const { return skipButton.Get(); }

    engine::Ref<engine::Node> root;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::Ref<engine::ui::Image> backgroundImage;
    engine::Ref<engine::ui::Image> readabilityShade;
    engine::Ref<engine::ui::Text> storyText;
    engine::Ref<engine::ui::Text> separatorText;
    engine::Ref<engine::ui::Button> continueButton;
    engine::Ref<engine::ui::Text> continueButtonText;
    engine::Ref<engine::ui::Button> skipButton;
    engine::Ref<engine::ui::Text> skipButtonText;
};

}  // namespace kelpmoor::ui::views
