/*
 * Moves a tween along by frame time, either on its own or as a step of a sequence. Advance uses up
 * the delay, adds the rest to elapsed_ and passes it to ApplyTime, which a plain tween turns into
 * eased progress and a Sequence into a local time for each step. A Sequence writes its children's
 * started_, elapsed_ and finished_ itself and does not call their Advance. Once killed_ or
 * finished_ is set, nothing here clears it.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine::tween {

Tween& Tween::SetLink(Node* node) {
    // Kept apart from link_, which when empty cannot tell "never linked" from "the node is gone".
    linked_ = true;
    link_.Reset(node);
    return *this;
}

bool Tween::LostTarget() const {
    return linked_ && !link_.GetObject();
}

void Tween::ApplyTime(float time, bool first) {
    // A zero duration counts as fully done, which also avoids the division.
    float t = duration_ > 0.0f ? time / duration_ : 1.0f;
    Apply(Evaluate(ease_, t), first);
}

void Tween::GoToEnd() {
    ApplyTime(Duration(), !started_);
}

bool Tween::Advance(float dt) {
    if (killed_ || finished_) {
        return false;
    }
    if (LostTarget()) {
        killed_ = true;
        return false;
    }
    if (delay_ > 0.0f) {
        delay_ -= dt;
        if (delay_ > 0.0f) {
            return true;
        }
        // The part of the frame left after the delay goes into motion: delay 0.1 with dt 0.25
        // leaves 0.15.
        dt = -delay_;
        delay_ = 0.0f;
    }
    elapsed_ = std::min(elapsed_ + dt, Duration());
    bool first = !started_;
    // Set before applying, so a Kill(true) from inside the setter does not read the start value
    // again.
    started_ = true;
    ApplyTime(elapsed_, first);
    if (killed_) {
        return false;  // a callback killed it
    }
    if (elapsed_ >= Duration()) {
        // Set before the callback, so a Kill from inside it cannot run the callback a second time.
        finished_ = true;
        if (onComplete_) {
            onComplete_();
        }
        return false;
    }
    return true;
}

void Tween::Kill(bool complete) {
    if (killed_ || finished_) {
        killed_ = true;
        return;
    }
    if (complete && !LostTarget()) {
        GoToEnd();
        elapsed_ = Duration();
        finished_ = true;
        if (onComplete_) {
            onComplete_();
        }
    }
    killed_ = true;
}

// --- Sequence ---

Sequence& Sequence::Insert(float at, TweenPtr tween) {
    if (!tween) {
        return *this;
    }
    tween->nested_ = true;
    // The delay becomes part of the start: at 2 with delay 0.5 and duration 1, the step runs from
    // 2.5 to 3.5.
    float start = at + std::max(tween->delay_, 0.0f);
    tween->delay_ = 0.0f;
    duration_ = std::max(duration_, start + tween->Duration());
    Step step{start, std::move(tween), nullptr};
    // Steps stay sorted by start; equal starts keep the order they were added in.
    auto pos = std::upper_bound(steps_.begin(), steps_.end(), start,
                                [](float s, const Step& st) { return s < st.start; });
    steps_.insert(pos, std::move(step));
    return *this;
}

Sequence& Sequence::Append(TweenPtr tween) {
    // Taken before Insert extends duration_, and without the tween's own delay, so a Join lines up
    // with the point before that delay.
    lastStart_ = duration_;
    return Insert(duration_, std::move(tween));
}

Sequence& Sequence::Join(TweenPtr tween) {
    return Insert(lastStart_, std::move(tween));
}

Sequence& Sequence::AppendInterval(float seconds) {
    // The wait is a step too: a Join after it starts where the wait starts.
    lastStart_ = duration_;
    duration_ += std::max(seconds, 0.0f);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    Step step{duration_, nullptr, std::move(callback)};
    auto pos = std::upper_bound(steps_.begin(), steps_.end(), duration_,
                                [](float s, const Step& st) { return s < st.start; });
    steps_.insert(pos, std::move(step));
    return *this;
}

bool Sequence::LostTarget() const {
    return Tween::LostTarget();
}

// Not reached: ApplyTime is overridden below without calling it, so a sequence's own ease has no
// effect.
void Sequence::Apply(float, bool) {}

void Sequence::ApplyTime(float time, bool) {
    for (size_t i = 0; i < steps_.size(); ++i) {
        Step& step = steps_[i];
        if (step.done || time < step.start) {
            continue;
        }
        if (step.callback) {
            // Marked first, so a Kill(true) from the callback does not run this step again.
            step.done = true;
            step.callback();
            if (killed_) {
                return;
            }
            continue;
        }
        Tween& child = *step.tween;
        if (child.killed_ || child.LostTarget()) {
            step.done = true;
            continue;
        }
        // With start 2 and a child of 0.5 seconds, time 2.25 gives 0.25, and time 3 is capped at
        // 0.5, which ends the step.
        float local = std::min(time - step.start, child.Duration());
        bool first = !child.started_;
        child.started_ = true;
        child.elapsed_ = local;
        child.ApplyTime(local, first);
        if (local >= child.Duration()) {
            step.done = true;
            child.finished_ = true;
            if (child.onComplete_) {
                child.onComplete_();
            }
        }
    }
}

void Sequence::GoToEnd() {
    ApplyTime(duration_, !started_);
}

}  // namespace engine::tween
