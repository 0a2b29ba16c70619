/*
 * Plays queued achievements as a banner that fades and slides in, rests and fades out. Enqueue
 * calls PlayNext when nothing is running; from then on each sequence ends in a callback that calls
 * PlayNext again, until the queue is empty. A hold stops this chain and its release starts it
 * again. The other methods tell through IsPlaying, and so from sequence_, whether a toast is under
 * way.
 */
#include "kelpmoor/ui/views/AchievementUnlockToastView.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "kelpmoor/ui/views/UiTweens.h"

namespace kelpmoor::ui::views {

using engine::tween::Ease;

void AchievementUnlockToastView::VisitFields(engine::FieldVisitor& v) {
    v.RefField("toastRoot", toastRoot, &engine::PickRef<engine::Node>);
    v.RefField("canvasGroup", canvasGroup, &engine::PickRef<engine::ui::CanvasGroup>);
    v.RefField("titleText", titleText, &engine::PickRef<engine::ui::Text>);
    v.RefField("detailText", detailText, &engine::PickRef<engine::ui::Text>);
}

void AchievementUnlockToastView::Awake() {
    Initialise();
}

void AchievementUnlockToastView::OnDestroy() {
    StopAnimation();
}

// A toast copied into a hidden part of the tree is first woken by Enqueue, so the set-up runs
// from there too.
void AchievementUnlockToastView::Initialise() {
    if (initialised_) {
        return;
    }
    initialised_ = true;
    if (!toastRoot) {
        toastRoot = GetNode();
    }
    if (!canvasGroup) {
        canvasGroup = GetNode()->GetComponent<engine::ui::CanvasGroup>();
    }
    // Taken before any slide moves the root; read in mid-animation, it would record a passing
    // position as the resting one.
    visiblePosition_ = toastRoot->AnchoredPosition();
    if (canvasGroup) {
        canvasGroup->alpha = 0.0f;
        canvasGroup->interactable = false;
        canvasGroup->blocksRaycasts = false;
    }
}

bool AchievementUnlockToastView::IsConfigured() {
    Initialise();
    return toastRoot && canvasGroup && titleText && detailText;
}

void AchievementUnlockToastView::SetVisible(bool visible) {
    Initialise();
    // A running toast is left to finish, and asking for visible shows nothing by itself.
    if (!visible && !IsPlaying() && canvasGroup) {
        canvasGroup->alpha = 0.0f;
        canvasGroup->blocksRaycasts = false;
    }
}

std::string AchievementUnlockToastView::DetailFor(const data::AchievementDefinition& achievement) {
    if (achievement.rewardDescription.empty()) {
        return achievement.name;
    }
    return achievement.name + " — " + achievement.rewardDescription;
}

void AchievementUnlockToastView::Enqueue(const data::AchievementDefinition& achievement) {
    // Without its parts the toast drops the achievement instead of queueing it.
    if (!IsConfigured()) {
        return;
    }
    pendingAchievements_.push_back(achievement);
    // While one plays, its end callback picks this up; while held, PlayNext returns at once and it
    // stays queued.
    if (!IsPlaying()) {
        PlayNext();
    }
}

void AchievementUnlockToastView::SetRestingPosition(engine::Vec2 position) {
    // The set-up has to come first, or a later run of it would overwrite the position given here.
    Initialise();
    visiblePosition_ = position;
    if (!IsPlaying() && toastRoot) {
        toastRoot->SetAnchoredPosition(position);
    }
}

void AchievementUnlockToastView::SetHeld(bool held) {
    if (held == held_) {
        return;
    }
    held_ = held;
    if (held) {
        // IsPlaying must be asked before StopAnimation clears the sequence. Once moved from,
        // showing_ still counts as filled, hence the reset.
        if (IsPlaying() && showing_) {
            pendingAchievements_.push_front(std::move(*showing_));
        }
        showing_.reset();
        StopAnimation();
        if (canvasGroup) {
            canvasGroup->alpha = 0.0f;
            canvasGroup->blocksRaycasts = false;
        }
        return;
    }
    if (!IsPlaying()) {
        PlayNext();
    }
}

void AchievementUnlockToastView::StopAnimation() {
    if (sequence_) {
        sequence_->Kill();
        sequence_.reset();
    }
}

void AchievementUnlockToastView::PlayNext() {
    showing_.reset();
    if (held_ || pendingAchievements_.empty() || !IsConfigured()) {
        // Reached from the end callback, this lets go of the finished sequence, so IsPlaying turns
        // false and the next Enqueue starts playing by itself.
        sequence_.reset();
        return;
    }
    const data::AchievementDefinition achievement = std::move(pendingAchievements_.front());
    pendingAchievements_.pop_front();
    showing_ = achievement;
    titleText->text = Title;
    detailText->text = DetailFor(achievement);

    engine::Node* root = toastRoot.Get();
    if (!GetNode()->ActiveSelf()) {
        GetNode()->SetActive(true);
    }
    // In front of the rest of the HUD, and the banner in front within the toast.
    GetNode()->SetAsLastSibling();
    root->SetAsLastSibling();
    // Starts 30 units off in y: for a resting place of (0, -80) the banner begins at (0, -50) and
    // slides back.
    root->SetAnchoredPosition(visiblePosition_ + engine::Vec2{0, SlideDistance});
    canvasGroup->alpha = 0.0f;
    StopAnimation();

    auto& tweens = GetWorld()->Tweens();
    auto sequence = tweens.NewSequence();
    // The slide shares the 0.2 s of the fade-in; with 2.5 s of rest and 0.3 s of fade-out, a toast
    // takes 3.0 s.
    sequence->Append(Eased(tweens.Fade(canvasGroup.Get(), 1.0f, FadeInSeconds), Ease::Linear));
    sequence->Join(Eased(tweens.AnchorPos(root, visiblePosition_, FadeInSeconds), Ease::OutCubic));
    sequence->AppendInterval(HoldSeconds);
    sequence->Append(Eased(tweens.Fade(canvasGroup.Get(), 0.0f, FadeOutSeconds), Ease::Linear));
    engine::Ref<AchievementUnlockToastView> self(this);
    sequence->AppendCallback([self] {
        if (self) {
            self->PlayNext();
        }
    });
    sequence->SetUpdate(true).SetLink(GetNode());
    sequence_ = sequence;
}

}  // namespace kelpmoor::ui::views
