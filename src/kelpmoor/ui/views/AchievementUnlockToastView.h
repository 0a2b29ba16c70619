#pragma once

#include <deque>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "kelpmoor/data/GameDefinitions.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace kelpmoor::ui::views {

// A banner that slides in for each newly unlocked achievement, one at a time, in the order
// they were queued.
class AchievementUnlockToastView final : public engine::Component {
  public:
    static constexpr const char* Title = "成就解锁";
    static constexpr float SlideDistance = 30.0f;
    static constexpr float FadeInSeconds = 0.2f;
    static constexpr float HoldSeconds = 2.5f;
    static constexpr float FadeOutSeconds = 0.3f;

    const char* TypeName() const override { return "AchievementUnlockToastView"; }
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

    void Enqueue(const data::AchievementDefinition& achievement);
    // Hidden: transparent and letting touches through; the queue goes on.
    void SetVisible(bool visible);
    bool IsConfigured();
    // The detail line of an achievement: its name, with its reward after a dash when it has one.
    static std::string DetailFor(const data::AchievementDefinition& achievement);

    engine::Ref<engine::Node> toastRoot;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::Ref<engine::ui::Text> titleText;
    engine::Ref<engine::ui::Text> detailText;

    // Held: nothing plays; the toast showing goes back to the front of the queue, to be shown
    // whole when the hold ends.
    void SetHeld(bool held);
    // Where the next toast rests (the one showing keeps its place).
    void SetRestingPosition(engine::Vec2 position);
    bool IsHeld() const { return held_; }

    size_t PendingCount() const { return pendingAchievements_.size(); }
    bool IsPlaying() const { return sequence_ && sequence_->IsActive(); }
    engine::Vec2 VisiblePosition() const { return visiblePosition_; }

  private:
    void Initialise();
    void PlayNext();
    void StopAnimation();

    std::deque<data::AchievementDefinition> pendingAchievements_;
    std::optional<data::AchievementDefinition> showing_;
    bool held_ = false;
    engine::tween::TweenPtr sequence_;
    engine::Vec2 visiblePosition_;
    bool initialised_ = false;
};

}  // namespace kelpmoor::ui::views
