/*
 * Scrolls a content node under a viewport by shifting the content's anchored position. Drag, wheel
 * and per-frame motion each produce a delta in viewport space and hand it to MoveContent;
 * ClampOffset then tells how far the content stands from its allowed range, and Clamp, the elastic
 * pull and SpringBack act on that. The handlers and Update share velocity_: a drag zeroes it at
 * the start, Update estimates it while the drag lasts, then spends it on gliding or springing
 * back. Bounds are recomputed at each use. Update ends by reporting a changed normalised position.
 */
#include "engine/ui/ScrollRect.h"

#include <array>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace engine::ui {

namespace {
constexpr std::array<const char*, 3> kMovement = {"Unrestricted", "Elastic", "Clamped"};

float Axis(Vec2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
}  // namespace

void ScrollRect::VisitFields(FieldVisitor& v) {
    v.RefField("content", content, &PickRef<Node>);
    v.RefField("viewport", viewport, &PickRef<Node>);
    v.Field("horizontal", horizontal);
    v.Field("vertical", vertical);
    VisitEnum(v, "movementType", movementType, kMovement);
    v.Field("inertia", inertia);
    v.Field("decelerationRate", decelerationRate);
    v.Field("scrollSensitivity", scrollSensitivity);
}

Node* ScrollRect::Viewport() const {
    Node* v = viewport.Get();
    return v ? v : GetNode();
}

Rect ScrollRect::ViewBounds() const {
    return Viewport()->GetRect();
}

Rect ScrollRect::ContentBounds() const {
    Node* c = content.Get();
    if (!c) {
        return {};
    }
    // Goes from content space through world into viewport space. Minimum and maximum are taken
    // again afterwards because a negative scale swaps the corners.
    Affine toView = Viewport()->LocalToWorld().Inverse() * c->LocalToWorld();
    Rect r = c->GetRect();
    Vec2 a = toView.Apply(r.Min());
    Vec2 b = toView.Apply(r.Max());
    return Rect::FromMinMax({std::min(a.x, b.x), std::min(a.y, b.y)},
                            {std::max(a.x, b.x), std::max(a.y, b.y)});
}

void ScrollRect::MoveContent(Vec2 delta) {
    Node* c = content.Get();
    if (!c || (delta.x == 0.0f && delta.y == 0.0f)) {
        return;
    }
    // The delta is in viewport space; the content moves in its parent's space.
    Affine viewToParent;
    if (c->Parent()) {
        // Under a parent scaled to twice the viewport's size, a delta of 10 becomes 5, so the
        // content still follows the finger.
        viewToParent = c->Parent()->LocalToWorld().Inverse() * Viewport()->LocalToWorld();
    }
    c->SetAnchoredPosition(c->AnchoredPosition() + viewToParent.ApplyVector(delta));
}

Vec2 ScrollRect::ClampOffset() const {
    Rect view = ViewBounds();
    Rect bounds = ContentBounds();
    Vec2 offset;
    for (int axis = 0; axis < 2; ++axis) {
        float vMin = Axis(view.Min(), axis), vMax = Axis(view.Max(), axis);
        float cMin = Axis(bounds.Min(), axis), cMax = Axis(bounds.Max(), axis);
        float o = 0.0f;
        // With a view of 0 to 100, content at 20 to 320 gets -20 and content at -250 to 50 gets
        // 50; content that covers the view gets 0.
        if (cMax - cMin >= vMax - vMin) {
            if (cMin > vMin) {
                o = vMin - cMin;
            } else if (cMax < vMax) {
                o = vMax - cMax;
            }
        } else {
            // Content smaller than the view rests at the top (vertical) or the left.
            o = axis == 1 ? vMax - cMax : vMin - cMin;
        }
        (axis == 0 ? offset.x : offset.y) = o;
    }
    return offset;
}

void ScrollRect::Clamp() {
    if (movementType != MovementType::Clamped) {
        return;
    }
    Vec2 offset = ClampOffset();
    if (!horizontal) {
        offset.x = 0.0f;
    }
    if (!vertical) {
        offset.y = 0.0f;
    }
    if (offset.x != 0.0f) {
        velocity_.x = 0.0f;
    }
    if (offset.y != 0.0f) {
        velocity_.y = 0.0f;
    }
    MoveContent(offset);
}

float ScrollRect::RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0.0f) {
        return 0.0f;
    }
    // The result grows with the pull but stays below viewSize: a pull of 100 on a view of 200
    // gives 1 - 1 / 1.275, about 0.216, hence about 43 units.
    const float pulled = 1.0f - 1.0f / (std::abs(overStretch) * 0.55f / viewSize + 1.0f);
    return pulled * viewSize * (overStretch < 0.0f ? -1.0f : 1.0f);
}

bool ScrollRect::OutOfBounds() const {
    const Vec2 offset = ClampOffset();
    return (horizontal && offset.x != 0.0f) || (vertical && offset.y != 0.0f);
}

// A critically damped spring towards the edge: it never overshoots the other way, and it ends
// when the remaining gap is below a tenth of a unit.
void ScrollRect::SpringBack(float dt) {
    const Vec2 offset = ClampOffset();
    Vec2 step;
    for (int axis = 0; axis < 2; ++axis) {
        const bool enabled = axis == 0 ? horizontal : vertical;
        float& velocity = axis == 0 ? velocity_.x : velocity_.y;
        float& out = axis == 0 ? step.x : step.y;
        const float gap = Axis(offset, axis);
        if (!enabled || gap == 0.0f) {
            continue;
        }
        if (std::abs(gap) < 0.1f) {
            out = gap;
            velocity = 0.0f;
            continue;
        }
        const float smooth = std::max(0.0001f, elasticity);
        // For a gap of 10 at rest, elasticity 0.1 and dt 0.02: omega is 20, decay about 0.67, temp
        // -4 and remaining about -9.4, so the first step is about 0.6 and the velocity rises to
        // about 54.
        const float omega = 2.0f / smooth;
        const float x = omega * dt;
        // Approximates exp(-x) and stays between 0 and 1 however long the frame.
        const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
        // Distance still to go, measured from the edge (negative: beyond it).
        const float change = -gap;
        const float temp = (velocity + omega * change) * dt;
        velocity = (velocity - omega * temp) * decay;
        float remaining = (change + temp) * decay;
        // A gap that changes sign means the step crossed the edge, so it is cut to land exactly
        // there.
        if ((change > 0.0f) == (remaining < 0.0f)) {
            remaining = 0.0f;
            velocity = 0.0f;
        }
        out = remaining - change;
    }
    MoveContent(step);
}

float ScrollRect::NormalizedOnAxis(int axis) const {
    Rect view = ViewBounds();
    Rect bounds = ContentBounds();
    float hidden = Axis(bounds.Size(), axis) - Axis(view.Size(), axis);
    float vMin = Axis(view.Min(), axis);
    float cMin = Axis(bounds.Min(), axis);
    // Nothing is hidden, so there is no range to divide by; the result is one end or the other,
    // with 0.001 of slack for rounding.
    if (hidden <= 0.0f) {
        return vMin > cMin + 0.001f ? 1.0f : 0.0f;
    }
    return (vMin - cMin) / hidden;
}

void ScrollRect::SetNormalizedOnAxis(int axis, float value) {
    Rect view = ViewBounds();
    Rect bounds = ContentBounds();
    float hidden = Axis(bounds.Size(), axis) - Axis(view.Size(), axis);
    // Inverse of NormalizedOnAxis: 0.25 of 200 hidden units puts the content's minimum 50 below
    // the view's. The value is not limited here, and velocity_ stays, so call StopMovement as well
    // to end a glide.
    float desiredMin = Axis(view.Min(), axis) - value * std::max(hidden, 0.0f);
    float delta = desiredMin - Axis(bounds.Min(), axis);
    MoveContent(axis == 0 ? Vec2{delta, 0} : Vec2{0, delta});
}

Vec2 ScrollRect::NormalizedPosition() const {
    return {NormalizedOnAxis(0), NormalizedOnAxis(1)};
}

void ScrollRect::SetNormalizedPosition(Vec2 position) {
    SetNormalizedOnAxis(0, position.x);
    SetNormalizedOnAxis(1, position.y);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    SetNormalizedOnAxis(0, value);
}
void ScrollRect::SetVerticalNormalizedPosition(float value) {
    SetNormalizedOnAxis(1, value);
}

void ScrollRect::OnBeginDrag(input::PointerEventData& e) {
    if (!content) {
        return;
    }
    dragging_ = true;
    velocity_ = {};
    // From the press, so that the distance covered before the drag threshold is not lost.
    pointerStart_ = Viewport()->LocalToWorld().Inverse().Apply(e.pressPosition);
    contentStart_ = ContentBounds().Min();
}

void ScrollRect::OnDrag(input::PointerEventData& e) {
    if (!dragging_ || !content) {
        return;
    }
    Vec2 pointer = Viewport()->LocalToWorld().Inverse().Apply(e.position);
    // Measured from the drag's start, not from the last event, so the elastic pull below is
    // applied once to the raw target and does not build up from event to event.
    Vec2 target = contentStart_ + (pointer - pointerStart_);
    Vec2 delta = target - ContentBounds().Min();
    if (!horizontal) {
        delta.x = 0.0f;
    }
    if (!vertical) {
        delta.y = 0.0f;
    }
    MoveContent(delta);
    if (movementType == MovementType::Elastic) {
        // The finger pulls an end past the edge only by a shrinking share of its movement.
        const Vec2 offset = ClampOffset();
        const Vec2 viewSize = ViewBounds().Size();
        Vec2 pull;
        if (horizontal && offset.x != 0.0f) {
            pull.x = offset.x - RubberDelta(offset.x, viewSize.x);
        }
        if (vertical && offset.y != 0.0f) {
            pull.y = offset.y - RubberDelta(offset.y, viewSize.y);
        }
        MoveContent(pull);
    }
    Clamp();
}

void ScrollRect::OnEndDrag(input::PointerEventData&) {
    dragging_ = false;
    if (movementType == MovementType::Elastic) {
        // Let go while pulling an end: it springs straight back instead of flying on outwards.
        const Vec2 offset = ClampOffset();
        if (offset.x != 0.0f) {
            velocity_.x = 0.0f;
        }
        if (offset.y != 0.0f) {
            velocity_.y = 0.0f;
        }
    }
}

void ScrollRect::OnScroll(input::PointerEventData& e) {
    Vec2 delta = e.scrollDelta;
    // Wheel up shows what is above, so the content moves down.
    delta.y = -delta.y;
    // A list that scrolls one way takes the stronger wheel axis, so a sideways wheel also moves a
    // vertical list.
    if (vertical && !horizontal) {
        if (std::abs(delta.x) > std::abs(delta.y)) {
            delta.y = delta.x;
        }
        delta.x = 0.0f;
    }
    if (horizontal && !vertical) {
        if (std::abs(delta.y) > std::abs(delta.x)) {
            delta.x = delta.y;
        }
        delta.y = 0.0f;
    }
    MoveContent(delta * scrollSensitivity);
    velocity_ = {};
    if (movementType == MovementType::Elastic) {
        // The wheel has no finger to pull against: it stops at the ends.
        Vec2 offset = ClampOffset();
        MoveContent({horizontal ? offset.x : 0.0f, vertical ? offset.y : 0.0f});
    }
    Clamp();
}

void ScrollRect::Update() {
    if (!content || !GetWorld()) {
        return;
    }
    float dt = GetWorld()->GetTime().unscaledDeltaTime;
    Vec2 position = ContentBounds().Min();
    if (dragging_) {
        if (hasPrevious_ && dt > 0.0f) {
            Vec2 frameVelocity = (position - previousPosition_) / dt;
            // Smooths the drag speed over frames: at dt 0.02 the new sample weighs 0.2, and from
            // 0.1 on it replaces the old value. The glide after release starts from this.
            velocity_ = Lerp(velocity_, frameVelocity, std::min(dt * 10.0f, 1.0f));
        }
    } else if (movementType == MovementType::Elastic && dt > 0.0f && OutOfBounds()) {
        // Takes over the velocity of a glide that ran past the end, so the content may ease
        // outwards a little before it returns.
        SpringBack(dt);
    } else if (inertia && dt > 0.0f && (velocity_.x != 0.0f || velocity_.y != 0.0f)) {
        // Raising to dt makes the loss independent of the frame rate: two frames of 0.5 s at 0.135
        // leave the same 13.5% as one of 1 s.
        float decay = std::pow(decelerationRate, dt);
        velocity_ = velocity_ * decay;
        if (std::abs(velocity_.x) < 1.0f) {
            velocity_.x = 0.0f;
        }
        if (std::abs(velocity_.y) < 1.0f) {
            velocity_.y = 0.0f;
        }
        Vec2 step = velocity_ * dt;
        if (!horizontal) {
            step.x = 0.0f;
        }
        if (!vertical) {
            step.y = 0.0f;
        }
        MoveContent(step);
        Clamp();
    } else if (!inertia) {
        velocity_ = {};
    }
    if (!dragging_) {
        // Content that shrank or grew since the last move must not rest beyond its ends.
        Clamp();
    }
    previousPosition_ = ContentBounds().Min();
    hasPrevious_ = true;
    Vec2 normalized = NormalizedPosition();
    if (!(normalized == lastNotified_)) {
        // Stored before the call, so a handler that scrolls again is reported at the next Update
        // rather than lost or repeated here.
        lastNotified_ = normalized;
        onValueChanged.Invoke(normalized);
    }
}

}  // namespace engine::ui
