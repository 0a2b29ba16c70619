/*
 * Plays a short message on its own node: the popup root drops to its resting place while fading
 * in, holds, fades out, and a callback turns the node inactive. Show builds a fresh tween sequence
 * on each call, and sequence_ is the handle through which StopAnimation ends it. The resting
 * position is taken from wherever the root stands when references are resolved, so the root must
 * be at rest at that moment.
 */
#include "kelpmoor/ui/views/TipPopupView.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "kelpmoor/ui/views/SceneAssetPaths.h"
#include "kelpmoor/ui/views/UiTweens.h"

namespace kelpmoor::ui::views {

using engine::tween::Ease;

void TipPopupView::VisitFields(engine::FieldVisitor& v) {
    v.RefField("popupRoot", popupRoot, &engine::PickRef<engine::Node>);
    v.RefField("canvasGroup", canvasGroup, &engine::PickRef<engine::ui::CanvasGroup>);
    v.RefField("messageText", messageText, &engine::PickRef<engine::ui::Text>);
    v.Field("visibleSeconds", visibleSeconds);
}

void TipPopupView::Awake() {
    ResolveReferences();
    if (!shownOnce_) {
        HideNow();
    }
}

void TipPopupView::OnDestroy() {
    StopAnimation();
}

// Looks up popupRoot anew on each call, replacing an assigned one, while a canvasGroup or
// messageText that is already set is kept.
void TipPopupView::ResolveReferences() {
    engine::Node* self = GetNode();
    engine::Node* root = self->FindPath(PopupRootName);
    popupRoot = (root && root->IsUi()) ? root : self;
    if (!canvasGroup) {
        canvasGroup = self->GetComponent<engine::ui::CanvasGroup>();
    }
    if (!messageText) {
        auto texts = self->GetComponentsInChildren<engine::ui::Text>(true);
        messageText = texts.empty() ? nullptr : texts.front();
    }
    // Whatever position the root has now becomes the resting one, so a call in the middle of a
    // drop would store a passing position.
    visiblePosition_ = popupRoot->AnchoredPosition();
    hasVisiblePosition_ = true;
}

bool TipPopupView::IsConfigured() {
    if (!popupRoot || !canvasGroup || !messageText) {
        ResolveReferences();
    }
    return popupRoot && canvasGroup && messageText;
}

float TipPopupView::HoldSeconds() const {
    // With visibleSeconds at 2.2 the result is 2.2; at 0.1 it is raised to 0.5.
    return std::max(visibleSeconds, MinimumVisibleSeconds);
}

void TipPopupView::StopAnimation() {
    if (sequence_) {
        sequence_->Kill();
        sequence_.reset();
    }
}

void TipPopupView::HideNow() {
    StopAnimation();
    if (canvasGroup) {
        canvasGroup->alpha = 0.0f;
        canvasGroup->interactable = false;
        canvasGroup->blocksRaycasts = false;
    }
    GetNode()->SetActive(false);
}

void TipPopupView::SetVisible(bool visible) {
    if (!visible) {
        HideNow();
        return;
    }
    shownOnce_ = true;
    GetNode()->SetActive(true);
}

void TipPopupView::SetRestingPosition(engine::Vec2 position) {
    if (!IsConfigured()) {
        return;
    }
    // Set after IsConfigured, because that call may resolve references and overwrite
    // visiblePosition_ with the root's current place.
    visiblePosition_ = position;
    hasVisiblePosition_ = true;
    if (!IsAnimating()) {
        popupRoot->SetAnchoredPosition(position);
    }
}

void TipPopupView::Show(const std::string& message) {
    if (IsBlank(message)) {
        return;
    }
    // A running animation would move the root away from where it rests.
    StopAnimation();
    // Has to come before ResolveReferences, which reads the position back. With a rest at y 100, a
    // message cut off at y 110 would otherwise leave 110 as the new rest.
    if (hasVisiblePosition_ && popupRoot) {
        popupRoot->SetAnchoredPosition(visiblePosition_);
    }
    ResolveReferences();
    if (!IsConfigured()) {
        return;
    }
    shownOnce_ = true;
    engine::Node* self = GetNode();
    self->SetActive(true);
    self->SetAsLastSibling();
    messageText->text = message;

    engine::Node* root = popupRoot.Get();
    root->SetAnchoredPosition(visiblePosition_ + engine::Vec2{0, DropDistance});
    root->SetLocalScale({StartScale, StartScale, 1});
    canvasGroup->alpha = 0.0f;
    canvasGroup->interactable = false;
    canvasGroup->blocksRaycasts = false;

    auto& tweens = GetWorld()->Tweens();
    auto sequence = tweens.NewSequence();
    // The fade and the two joined tweens run together, so the entry takes 0.18 s. With the default
    // hold of 2.2 s and the 0.18 s fade-out, a message lasts 2.56 s.
    sequence->Append(Eased(tweens.Fade(canvasGroup.Get(), 1.0f, FadeInSeconds), Ease::OutCubic));
    sequence->Join(Eased(tweens.AnchorPos(root, visiblePosition_, SettleSeconds), Ease::OutCubic));
    sequence->Join(Eased(tweens.Scale(root, engine::Vec3{1, 1, 1}, SettleSeconds), Ease::OutCubic));
    sequence->AppendInterval(HoldSeconds());
    sequence->Append(Eased(tweens.Fade(canvasGroup.Get(), 0.0f, FadeOutSeconds), Ease::Linear));
    // The callback runs later, so it holds a Ref and tests it instead of relying on the raw
    // pointer.
    engine::Ref<engine::Node> selfRef(self);
    sequence->AppendCallback([selfRef] {
        if (selfRef) {
            selfRef->SetActive(false);
        }
    });
    sequence->SetUpdate(true).SetLink(self);
    sequence_ = sequence;
}

}  // namespace kelpmoor::ui::views
