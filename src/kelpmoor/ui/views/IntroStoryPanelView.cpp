/*
 * Finds the parts of the intro story panel and applies text, picture, font, actions and visibility
 * to them. The public setters begin with EnsureBound, so they can be called in any order and
 * before any other setup. References that are already set are kept, and gaps are filled by
 * searching for node names below the view. A part that is still not found is skipped, so an
 * incomplete layout loses that part but does not fail.
 */
#include "kelpmoor/ui/views/IntroStoryPanelView.h"

#include <string_view>

namespace kelpmoor::ui::views {

namespace {

// Depth first, children before the next sibling; the view's own node is not a candidate.
engine::Node* FindByName(engine::Node* node, std::string_view name) {
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        engine::Node* child = node->Child(i);
        if (child->Name() == name) {
            return child;
        }
        // With duplicate names, a match deep inside an earlier sibling wins over a later direct
        // child: in A(X), X the X below A is returned.
        if (engine::Node* below = FindByName(child, name)) {
            return below;
        }
    }
    return nullptr;
}

// Only the first node with the name is asked for the component. If it has none, a second node of
// the same name is not tried.
template <typename T>
void Fill(engine::Ref<T>& ref, engine::Node* from, std::string_view name) {
    if (ref) {
        return;
    }
    if (engine::Node* node = FindByName(from, name)) {
        ref = node->GetComponent<T>();
    }
}

// The first text below the button is taken as its caption, whatever its name, so a second text
// placed before it would be picked instead.
void FillCaption(engine::Ref<engine::ui::Text>& ref, engine::ui::Button* button) {
    if (ref || !button) {
        return;
    }
    auto texts = button->GetNode()->GetComponentsInChildren<engine::ui::Text>(true);
    if (!texts.empty()) {
        ref = texts.front();
    }
}

// Old listeners go even when the new action is empty, so passing an empty one unbinds the button.
// It is not added, because calling an empty std::function throws.
void Bind(engine::ui::Button* button, std::function<void()> action) {
    if (!button) {
        return;
    }
    button->onClick.RemoveAllListeners();
    if (action) {
        button->onClick.AddListener(std::move(action));
    }
}

}  // namespace

void IntroStoryPanelView::VisitFields(engine::FieldVisitor& v) {
    v.RefField("root", root, &engine::PickRef<engine::Node>);
    v.RefField("canvasGroup", canvasGroup, &engine::PickRef<engine::ui::CanvasGroup>);
    v.RefField("backgroundImage", backgroundImage, &engine::PickRef<engine::ui::Image>);
    v.RefField("readabilityShade", readabilityShade, &engine::PickRef<engine::ui::Image>);
    v.RefField("storyText", storyText, &engine::PickRef<engine::ui::Text>);
    v.RefField("separatorText", separatorText, &engine::PickRef<engine::ui::Text>);
    v.RefField("continueButton", continueButton, &engine::PickRef<engine::ui::Button>);
    v.RefField("continueButtonText", continueButtonText, &engine::PickRef<engine::ui::Text>);
    v.RefField("skipButton", skipButton, &engine::PickRef<engine::ui::Button>);
    v.RefField("skipButtonText", skipButtonText, &engine::PickRef<engine::ui::Text>);
}

// Runs before every setter. Found parts cost one test each, while a missing part is searched for
// again each time, so nodes added later are still picked up.
void IntroStoryPanelView::EnsureBound() {
    engine::Node* self = GetNode();
    if (!root) {
        // Only a fallback: root may be another node, but the searches below start from the view's
        // own node in either case.
        root = self;
    }
    if (!canvasGroup) {
        canvasGroup = self->GetComponent<engine::ui::CanvasGroup>();
    }
    Fill(backgroundImage, self, BackgroundName);
    Fill(readabilityShade, self, ShadeName);
    Fill(storyText, self, StoryTextName);
    Fill(separatorText, self, SeparatorName);
    Fill(continueButton, self, ContinueButtonName);
    Fill(skipButton, self, SkipButtonName);
    // The captions come after the buttons because they are looked up inside them.
    FillCaption(continueButtonText, continueButton.Get());
    FillCaption(skipButtonText, skipButton.Get());
}

// A null picture leaves the present one in place. The image is enabled as well, in case the layout
// has it switched off.
void IntroStoryPanelView::SetBackground(const std::shared_ptr<engine::Sprite>& picture) {
    EnsureBound();
    if (backgroundImage && picture) {
        backgroundImage->sprite = picture;
        backgroundImage->SetEnabled(true);
    }
}

void IntroStoryPanelView::ApplyFont(const std::string& font) {
    EnsureBound();
    if (font.empty() || !root) {
        return;
    }
    // Covers the texts under root, not just those held in fields, so the button captions change
    // too.
    for (engine::ui::Text* text : root->GetComponentsInChildren<engine::ui::Text>(true)) {
        text->font = font;
    }
}

// Both parameters have the same type, so swapping them compiles and exchanges the buttons'
// actions: skip comes first.
void IntroStoryPanelView::BindActions(std::function<void()> skipAction,
                                      std::function<void()> continueAction) {
    EnsureBound();
    Bind(skipButton.Get(), std::move(skipAction));
    Bind(continueButton.Get(), std::move(continueAction));
}

// The separator and the continue button appear together once the story is done. The skip button is
// not touched here.
void IntroStoryPanelView::SetFinishedVisible(bool visible) {
    EnsureBound();
    if (separatorText) {
        separatorText->GetNode()->SetActive(visible);
    }
    if (continueButton) {
        continueButton->GetNode()->SetActive(visible);
    }
}

void IntroStoryPanelView::SetStoryText(const std::string& value) {
    EnsureBound();
    // The comparison spares the text a needless write when the same string is set repeatedly.
    if (storyText && storyText->text != value) {
        storyText->text = value;
    }
}

void IntroStoryPanelView::SetVisible(bool visible) {
    EnsureBound();
    if (!root) {
        return;
    }
    if (visible) {
        root->SetAsLastSibling();
    }
    root->SetActive(visible);
    // The group is set in both directions, so an alpha of 0 left from hiding, or a value left by a
    // fade, is back at 1 on the next show. While hidden, it takes no input and lets touches
    // through.
    if (canvasGroup) {
        canvasGroup->alpha = visible ? 1.0f : 0.0f;
        canvasGroup->interactable = visible;
        canvasGroup->blocksRaycasts = visible;
    }
}

}  // namespace kelpmoor::ui::views
