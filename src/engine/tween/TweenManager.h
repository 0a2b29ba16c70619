#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {
class Node;
namespace ui {
class CanvasGroup;
class Graphic;
}  // namespace ui
}  // namespace engine

namespace engine::tween {

// Runs every tween once per frame, after the components' Update.
class TweenManager {
  public:
    TweenPtr Add(TweenPtr tween);

    TweenPtr Float(std::function<float()> get, std::function<void(float)> set, float target,
                   float duration);
    // Local position of a scene node.
    TweenPtr Move(Node* node, Vec3 target, float duration);
    TweenPtr AnchorPos(Node* node, Vec2 target, float duration);
    TweenPtr Scale(Node* node, Vec3 target, float duration);
    TweenPtr Scale(Node* node, float target, float duration) {
        return Scale(node, Vec3{target, target, target}, duration);
    }
    // Opacity of a fade group, or of a graphic's colour.
    TweenPtr Fade(ui::CanvasGroup* group, float target, float duration);
    TweenPtr Fade(ui::Graphic* graphic, float target, float duration);
    std::shared_ptr<Sequence> NewSequence();
    // A sequence of an interval and a callback.
    TweenPtr DelayedCall(float delay, std::function<void()> callback, bool unscaledTime = false);

    void Update(float deltaTime, float unscaledDeltaTime);
    void KillAll(bool complete = false);
    size_t ActiveCount() const;

  private:
    std::vector<TweenPtr> tweens_;
};

}  // namespace engine::tween
