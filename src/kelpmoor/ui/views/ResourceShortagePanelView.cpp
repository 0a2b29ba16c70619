/*
 * Runs a two-button dialog whose fill button changes caption while a request is in flight. Taps go
 * to handlers stored on the panel, and the owner reports progress back through Refresh. Set-up
 * happens once, in Awake or in the first SetVisible, whichever comes first. Refresh skips its
 * writes only when both the remembered request state and the actual texts agree, so hiding and
 * reopening the dialog cannot leave stale captions.
 */
#include "kelpmoor/ui/views/ResourceShortagePanelView.h"

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"

namespace kelpmoor::ui::views {

void ResourceShortagePanelView::VisitFields(engine::FieldVisitor& v) {
    v.RefField("titleText", titleText, &engine::PickRef<engine::ui::Text>);
    v.RefField("messageText", messageText, &engine::PickRef<engine::ui::Text>);
    v.RefField("fillButton", fillButton, &engine::PickRef<engine::ui::Button>);
    v.RefField("fillButtonText", fillButtonText, &engine::PickRef<engine::ui::Text>);
    v.RefField("cancelButton", cancelButton, &engine::PickRef<engine::ui::Button>);
    v.RefField("cancelButtonText", cancelButtonText, &engine::PickRef<engine::ui::Text>);
    v.RefField("canvasGroup", canvasGroup, &engine::PickRef<engine::ui::CanvasGroup>);
}

void ResourceShortagePanelView::Awake() {
    if (initialised_) {
        return;
    }
    initialised_ = true;
    AttachListeners();
    // Reached only if nothing has shown or hidden the panel before; a SetVisible call ahead of
    // Awake sets the flag, and its choice stands.
    SetVisible(false);
}

bool ResourceShortagePanelView::IsConfigured() const {
    return titleText && messageText && fillButton && fillButtonText && cancelButton &&
           cancelButtonText && canvasGroup;
}

// Clearing first keeps one listener per button however often the handlers are set.
void ResourceShortagePanelView::AttachListeners() {
    // Both listeners test this reference at tap time, then read the current handler from the
    // member. An empty handler makes the tap do nothing.
    engine::Ref<ResourceShortagePanelView> self(this);
    engine::ui::BindClick(fillButton.Get(), [self] {
        if (self && self->fillRequested_) {
            self->fillRequested_();
        }
    });
    engine::ui::BindClick(cancelButton.Get(), [self] {
        if (self && self->cancelRequested_) {
            self->cancelRequested_();
        }
    });
}

void ResourceShortagePanelView::SetHandlers(std::function<void()> fillHandler,
                                            std::function<void()> cancelHandler) {
    fillRequested_ = std::move(fillHandler);
    cancelRequested_ = std::move(cancelHandler);
    AttachListeners();
}

void ResourceShortagePanelView::SetVisible(bool visible) {
    // A panel copied in hidden wakes up on its first showing; its set-up must not hide it again.
    if (!initialised_) {
        initialised_ = true;
        AttachListeners();
    }
    engine::Node* node = GetNode();
    if (visible) {
        // Done on every showing, even when the panel is already open, so it goes back to the end
        // of its siblings.
        node->SetAsLastSibling();
        if (!node->ActiveSelf()) {
            // If the panel closed during a request, the flag returns to false but the button still
            // reads as in flight. The next Refresh(false) finds equal flags, sees the wrong
            // caption through TextsCurrent, and so rewrites the texts and re-enables the buttons.
            lastRequestInFlight_ = false;
        }
    }
    node->SetActive(visible);
    // The group is optional here, although Refresh refuses to run without it.
    if (canvasGroup) {
        canvasGroup->alpha = visible ? 1.0f : 0.0f;
        canvasGroup->interactable = visible;
        canvasGroup->blocksRaycasts = visible;
    }
}

// Dereferences the texts unchecked, so IsConfigured must have passed first, as Refresh ensures.
bool ResourceShortagePanelView::TextsCurrent(bool requestInFlight) const {
    return titleText->text == TitleCaption && messageText->text == MessageCaption &&
           fillButtonText->text == (requestInFlight ? FillInFlightCaption : FillCaption) &&
           cancelButtonText->text == CancelCaption;
}

void ResourceShortagePanelView::Refresh(bool requestInFlight) {
    if (!IsConfigured()) {
        return;
    }
    if (requestInFlight == lastRequestInFlight_ && TextsCurrent(requestInFlight)) {
        return;
    }
    titleText->text = TitleCaption;
    messageText->text = MessageCaption;
    fillButtonText->text = requestInFlight ? FillInFlightCaption : FillCaption;
    cancelButtonText->text = CancelCaption;
    // Both buttons are locked during a request, so the dialog cannot be cancelled by tap until a
    // Refresh(false).
    fillButton->interactable = !requestInFlight;
    cancelButton->interactable = !requestInFlight;
    lastRequestInFlight_ = requestInFlight;
}

}  // namespace kelpmoor::ui::views
