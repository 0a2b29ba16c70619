/*
 * Builds tweens for nodes, fade groups and graphics, holds them in tweens_ and advances them from
 * Update. The factory methods wrap a getter and a setter in a ValueTween and pass it through Add,
 * so it starts with the next Update. A tween later put into a sequence stays in the list until the
 * next sweep but is skipped, as its sequence drives it. Finished and killed tweens leave in that
 * same sweep.
 */
#include "engine/tween/TweenManager.h"

#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine::tween {

namespace {
// These wrappers give Lerp the by-value signature that ValueTween's Mix function pointer requires.
float MixFloat(float a, float b, float t) {
    return Lerp(a, b, t);
}
Vec2 MixVec2(Vec2 a, Vec2 b, float t) {
    return Lerp(a, b, t);
}
Vec3 MixVec3(Vec3 a, Vec3 b, float t) {
    return Lerp(a, b, t);
}
}  // namespace

TweenPtr TweenManager::Add(TweenPtr tween) {
    // A null tween is not stored and comes straight back to the caller.
    if (tween) {
        tweens_.push_back(tween);
    }
    return tween;
}

// No target object is passed, so the tween cannot tell when whatever get and set touch goes away.
// The caller keeps that alive for the whole run, or ties the tween to a node with SetLink.
TweenPtr TweenManager::Float(std::function<float()> get, std::function<void(float)> set,
                             float target, float duration) {
    return Add(std::make_shared<ValueTween<float>>(std::move(get), std::move(set), target, duration,
                                                   &MixFloat));
}

TweenPtr TweenManager::Move(Node* node, Vec3 target, float duration) {
    // Both lambdas test this reference at each use, while the RefBase and the final true let
    // LostTarget end the tween once the node is gone. The start position is read at the first
    // apply, not here, so a Move appended to a sequence begins wherever the earlier steps left the
    // node.
    Ref<Node> ref(node);
    return Add(
        std::make_shared<ValueTween<Vec3>>([ref] { return ref ? ref->LocalPosition() : Vec3{}; },
                                           [ref](const Vec3& v) {
                                               if (ref) {
                                                   ref->SetLocalPosition(v);
                                               }
                                           },
                                           target, duration, &MixVec3, RefBase(node), true));
}

TweenPtr TweenManager::AnchorPos(Node* node, Vec2 target, float duration) {
    Ref<Node> ref(node);
    return Add(
        std::make_shared<ValueTween<Vec2>>([ref] { return ref ? ref->AnchoredPosition() : Vec2{}; },
                                           [ref](const Vec2& v) {
                                               if (ref) {
                                                   ref->SetAnchoredPosition(v);
                                               }
                                           },
                                           target, duration, &MixVec2, RefBase(node), true));
}

TweenPtr TweenManager::Scale(Node* node, Vec3 target, float duration) {
    Ref<Node> ref(node);
    return Add(std::make_shared<ValueTween<Vec3>>(
        [ref] {
            // The fallback is full size, where the position getters fall back to zero.
            return ref ? ref->LocalScale() : Vec3{1, 1, 1};
        },
        [ref](const Vec3& v) {
            if (ref) {
                ref->SetLocalScale(v);
            }
        },
        target, duration, &MixVec3, RefBase(node), true));
}

TweenPtr TweenManager::Fade(ui::CanvasGroup* group, float target, float duration) {
    Ref<ui::CanvasGroup> ref(group);
    return Add(std::make_shared<ValueTween<float>>([ref] { return ref ? ref->alpha : 0.0f; },
                                                   [ref](const float& a) {
                                                       if (ref) {
                                                           ref->alpha = a;
                                                       }
                                                   },
                                                   target, duration, &MixFloat, RefBase(group),
                                                   true));
}

TweenPtr TweenManager::Fade(ui::Graphic* graphic, float target, float duration) {
    Ref<ui::Graphic> ref(graphic);
    return Add(std::make_shared<ValueTween<float>>([ref] { return ref ? ref->color.a : 0.0f; },
                                                   [ref](const float& a) {
                                                       if (ref) {
                                                           // Only the alpha is written, so other changes made
                                                           // to the colour during the fade are kept.
                                                           ref->color.a = a;
                                                       }
                                                   },
                                                   target, duration, &MixFloat, RefBase(graphic),
                                                   true));
}

// The sequence is registered while still empty. Fill it before the next Update: with a duration of
// 0 it would finish on its first Advance, and steps added after that would not play.
std::shared_ptr<Sequence> TweenManager::NewSequence() {
    auto sequence = std::make_shared<Sequence>();
    Add(sequence);
    return sequence;
}

TweenPtr TweenManager::DelayedCall(float delay, std::function<void()> callback, bool unscaledTime) {
    auto sequence = NewSequence();
    // The callback sits at the end of the interval: a delay of 0.5 gives a sequence 0.5 long with
    // its one step at 0.5. A zero or negative delay fires on the next Update.
    sequence->AppendInterval(delay).AppendCallback(std::move(callback));
    sequence->SetUpdate(unscaledTime);
    return sequence;
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    // Tweens added by callbacks during this pass start on the next frame.
    std::vector<TweenPtr> current = tweens_;
    for (const TweenPtr& tween : current) {
        if (tween->nested_) {
            continue;
        }
        tween->Advance(tween->UsesUnscaledTime() ? unscaledDeltaTime : deltaTime);
    }
    // Dropping a nested tween here does not destroy it, since its sequence holds its own pointer.
    // The result of Advance is not needed above because the state is checked here.
    std::erase_if(tweens_, [](const TweenPtr& t) { return t->nested_ || !t->IsActive(); });
}

void TweenManager::KillAll(bool complete) {
    std::vector<TweenPtr> current;
    // Emptied before any Kill, so tweens added by completion callbacks go into the fresh list and
    // survive this call.
    current.swap(tweens_);
    for (const TweenPtr& tween : current) {
        // A nested tween stops with its sequence, or is taken to its end by it when complete is
        // true.
        if (!tween->nested_) {
            tween->Kill(complete);
        }
    }
}

size_t TweenManager::ActiveCount() const {
    size_t n = 0;
    for (const TweenPtr& t : tweens_) {
        // Ended or nested tweens may stay in the list until the next Update, so its size would
        // count too many.
        n += (!t->nested_ && t->IsActive()) ? 1 : 0;
    }
    return n;
}

}  // namespace engine::tween
