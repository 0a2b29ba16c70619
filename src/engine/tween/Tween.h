#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {
class Node;
}

namespace engine::tween {

class Tween;
using TweenPtr = std::shared_ptr<Tween>;

// Something that moves over time: a value tween or a sequence of steps. Runs on scaled time
// unless told otherwise; linked to a node, it dies with it.
class Tween : public std::enable_shared_from_this<Tween> {
  public:
    virtual ~Tween() = default;

    Tween& SetEase(Ease ease) {
        ease_ = ease;
        return *this;
    }
    // true: unscaled time (runs while the game is slowed or paused by time scale 0).
    Tween& SetUpdate(bool unscaledTime) {
        unscaled_ = unscaledTime;
        return *this;
    }
    Tween& SetLink(Node* node);
    Tween& SetDelay(float seconds) {
        delay_ = seconds;
        return *this;
    }
    Tween& OnComplete(std::function<void()> callback) {
        onComplete_ = std::move(callback);
        return *this;
    }
    // Stops it; with `complete` it first jumps to its end (callbacks included).
    void Kill(bool complete = false);

    bool IsActive() const { return !killed_ && !finished_; }
    bool IsComplete() const { return finished_; }
    bool UsesUnscaledTime() const { return unscaled_; }
    virtual float Duration() const { return duration_; }
    float Elapsed() const { return elapsed_; }
    Ease GetEase() const { return ease_; }

    // Advances by dt; returns false once it is over (finished or killed).
    bool Advance(float dt);
    // Whether its link or target is gone.
    virtual bool LostTarget() const;

  protected:
    // Applies the eased progress (0..1) of the tween; first is true on the first apply.
    virtual void Apply(float eased, bool first) = 0;
    // Sequences position their steps by raw time.
    virtual void ApplyTime(float time, bool first);
    // Skips from the current point to the end.
    virtual void GoToEnd();

    float duration_ = 0.0f;
    float elapsed_ = 0.0f;
    float delay_ = 0.0f;
    Ease ease_ = Ease::OutQuad;
    bool unscaled_ = false;
    bool started_ = false;
    bool finished_ = false;
    bool killed_ = false;
    bool linked_ = false;
    // Owned by a sequence: the manager does not advance it on its own.
    bool nested_ = false;
    RefBase link_;
    std::function<void()> onComplete_;

    friend class Sequence;
    friend class TweenManager;
};

// Moves a value of type T from where it is when the tween starts to a target.
template <typename T>
class ValueTween final : public Tween {
  public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;
    using Mix = T (*)(T, T, float);

    ValueTween(Getter get, Setter set, T target, float duration, Mix mix, RefBase target_ref = {},
               bool hasTarget = false)
        : get_(std::move(get)),
          set_(std::move(set)),
          to_(target),
          mix_(mix),
          target_(target_ref),
          hasTarget_(hasTarget) {
        duration_ = duration;
    }
    bool LostTarget() const override {
        return Tween::LostTarget() || (hasTarget_ && !target_.GetObject());
    }

  protected:
    void Apply(float eased, bool first) override {
        if (first) {
            from_ = get_();
        }
        set_(mix_(from_, to_, eased));
    }

  private:
    Getter get_;
    Setter set_;
    T from_{};
    T to_;
    Mix mix_;
    RefBase target_;
    bool hasTarget_;
};

// Steps one after another (Append), alongside the previous step (Join), waits
// (AppendInterval) and callbacks (AppendCallback).
class Sequence final : public Tween {
  public:
    Sequence() { ease_ = Ease::Linear; }
    Sequence& Append(TweenPtr tween);
    Sequence& Join(TweenPtr tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& Insert(float at, TweenPtr tween);
    float Duration() const override { return duration_; }
    bool LostTarget() const override;

  protected:
    void Apply(float eased, bool first) override;
    void ApplyTime(float time, bool first) override;
    void GoToEnd() override;

  private:
    struct Step {
        float start;
        TweenPtr tween;
        std::function<void()> callback;
        bool done = false;
    };
    std::vector<Step> steps_;
    float lastStart_ = 0.0f;
};

}  // namespace engine::tween
