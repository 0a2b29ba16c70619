/*
 * Pointer, scroll and back input is only queued by the public calls, and ProcessQueued later
 * replays it in arrival order. A press casts a ray once and remembers, under its pointer id, which
 * nodes take the press, the click and the drag; later moves and the release go to those nodes, not
 * to what is then under the pointer. The component is looked up again on its node before a
 * callback, so one disabled in between gets nothing. Mouse hover is tracked apart from presses.
 */
#include "engine/input/EventSystem.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace engine::input {

namespace {

// Climbs from start to the root and takes the first live component that implements T. A disabled
// handler does not stop the climb, so the event passes to the next one above. A null start gives
// null.
template <typename T>
T* FindHandler(Node* start) {
    for (Node* n = start; n; n = n->Parent()) {
        for (const auto& component : n->Components()) {
            if (!component->IsActiveAndEnabled()) {
                continue;
            }
            if (auto* handler = dynamic_cast<T*>(component.get())) {
                return handler;
            }
        }
    }
    return nullptr;
}

Node* NodeOf(void* handler, Node* start) {
    // The handler is a component somewhere up from start; find the node that carries it.
    for (Node* n = start; n; n = n->Parent()) {
        for (const auto& component : n->Components()) {
            // Compares addresses of whole objects: an interface pointer may point into the middle
            // of a component with several bases, so handler must already have gone through
            // dynamic_cast<void*>.
            if (dynamic_cast<void*>(component.get()) == handler) {
                return n;
            }
        }
    }
    return nullptr;
}

template <typename T>
Node* FindHandlerNode(Node* start) {
    T* handler = FindHandler<T>(start);
    return handler ? NodeOf(dynamic_cast<void*>(handler), start) : nullptr;
}

// Unlike FindHandler this looks at the one node only: a remembered node whose handler has gone
// must not hand its event to a parent.
template <typename T>
T* HandlerOn(Node* node) {
    if (!node) {
        return nullptr;
    }
    for (const auto& component : node->Components()) {
        if (component->IsActiveAndEnabled()) {
            if (auto* handler = dynamic_cast<T*>(component.get())) {
                return handler;
            }
        }
    }
    return nullptr;
}

// The point is taken back into the node's own space, so a turned or scaled rectangle is tested by
// its true shape and not by its bounding box.
bool InsideRect(const Node* node, Vec2 screenPoint) {
    Vec2 local = node->LocalToWorld().Inverse().Apply(screenPoint);
    return node->GetRect().Contains(local);
}

// Axis-aligned box round the four corners. For a turned node it is larger than the node: a square
// of side 10 turned by 45 degrees gives a box about 14.1 wide.
Rect ScreenBounds(const Node* node) {
    Vec2 c[4];
    node->WorldCorners(c);
    Vec2 lo = c[0], hi = c[0];
    for (const Vec2& p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Rect::FromMinMax(lo, hi);
}

// Appends hits in drawing order, a node before its children and earlier siblings first, so the
// last entry is the top-most. Each early return drops the whole subtree.
void Collect(Node* node, Vec2 point, std::vector<ui::Graphic*>& out) {
    if (!node->ActiveSelf()) {
        return;
    }
    bool blocks = true;
    for (auto* group : node->GetComponents<ui::CanvasGroup>()) {
        // One enabled group that lets touches through is enough, and no group further down can
        // turn them back on, as the walk ends here.
        if (group->Enabled() && !group->blocksRaycasts) {
            blocks = false;
        }
    }
    if (!blocks) {
        return;  // nothing below a non-blocking fade group catches touches
    }
    if (auto* clip = node->GetComponent<ui::RectClip>(); clip && clip->Enabled()) {
        if (!ScreenBounds(node).Contains(point)) {
            return;
        }
    }
    for (const auto& component : node->Components()) {
        auto* graphic = dynamic_cast<ui::Graphic*>(component.get());
        if (graphic && graphic->IsActiveAndEnabled() && graphic->raycastTarget &&
            InsideRect(node, point)) {
            out.push_back(graphic);
            // At most one graphic per node is reported, the first that qualifies.
            break;
        }
    }
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        Collect(node->Child(i), point, out);
    }
}

// Stops at the first live canvas on each branch. Canvases nested in it are reached by Collect as
// ordinary nodes, so listing them here would report their graphics twice.
void FindRootCanvases(Node* node, std::vector<ui::Canvas*>& out) {
    if (!node->ActiveSelf()) {
        return;
    }
    if (ui::Canvas* canvas = node->CanvasComponent(); canvas && canvas->IsActiveAndEnabled()) {
        out.push_back(canvas);
        return;
    }
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        FindRootCanvases(node->Child(i), out);
    }
}

}  // namespace

// Canvases are sorted upwards and walked backwards, and the hits of each are reversed as well.
// With orders 0 and 5 and hits a, b and c, d the result is d, c, b, a. The stable sort puts the
// later of two equal canvases on top.
std::vector<ui::Graphic*> EventSystem::RaycastAll(Vec2 screenPoint) const {
    std::vector<ui::Canvas*> canvases;
    for (Node* root : world_.Roots()) {
        FindRootCanvases(root, canvases);
    }
    std::stable_sort(canvases.begin(), canvases.end(), [](ui::Canvas* a, ui::Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    std::vector<ui::Graphic*> result;
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        std::vector<ui::Graphic*> inCanvas;
        Collect((*it)->GetNode(), screenPoint, inCanvas);
        result.insert(result.end(), inCanvas.rbegin(), inCanvas.rend());
    }
    return result;
}

ui::Graphic* EventSystem::Raycast(Vec2 screenPoint) const {
    auto all = RaycastAll(screenPoint);
    return all.empty() ? nullptr : all.front();
}

void EventSystem::PointerDown(int pointerId, Vec2 position) {
    queue_.push_back({Kind::Down, pointerId, position, {}});
}
void EventSystem::PointerMove(int pointerId, Vec2 position) {
    queue_.push_back({Kind::Move, pointerId, position, {}});
}
void EventSystem::PointerUp(int pointerId, Vec2 position) {
    queue_.push_back({Kind::Up, pointerId, position, {}});
}
void EventSystem::Scroll(Vec2 position, Vec2 delta) {
    queue_.push_back({Kind::Scroll, 0, position, delta});
}
void EventSystem::BackPressed() {
    queue_.push_back({Kind::Back, 0, {}, {}});
}

void EventSystem::ProcessQueued() {
    backThisFrame_ = false;
    std::vector<Raw> events;
    // Emptied before the loop: input queued by a callback lands in queue_ and waits for the next
    // call, instead of growing the vector being walked.
    events.swap(queue_);
    for (const Raw& raw : events) {
        switch (raw.kind) {
            case Kind::Down:
                HandleDown(raw);
                break;
            case Kind::Move:
                HandleMove(raw);
                break;
            case Kind::Up:
                HandleUp(raw);
                break;
            case Kind::Scroll:
                HandleScroll(raw);
                break;
            case Kind::Back:
                // Set before the listeners run, so BackPressedThisFrame already holds for them; it
                // stays set until the next ProcessQueued.
                backThisFrame_ = true;
                onBack_.Invoke();
                break;
        }
    }
}

void EventSystem::HandleDown(const Raw& raw) {
    if (pointers_.count(raw.pointerId)) {
        HandleUp(raw);  // a lost release: finish the old press first
    }
    Pointer& p = pointers_[raw.pointerId];
    p.data = {};
    p.data.pointerId = raw.pointerId;
    p.data.position = raw.position;
    p.data.pressPosition = raw.position;
    p.data.eligibleForClick = true;
    ui::Graphic* hit = Raycast(raw.position);
    Node* start = hit ? hit->GetNode() : nullptr;
    // The three lookups are independent: a press on a button inside a scroll view can give the
    // click to the button and the drag to the view.
    p.downHandler = FindHandlerNode<IPointerDownHandler>(start);
    p.clickHandler = FindHandlerNode<IPointerClickHandler>(start);
    p.dragHandler = FindHandlerNode<IDragHandler>(start);
    p.data.pressedNode = p.clickHandler ? p.clickHandler.Get() : p.downHandler.Get();
    if (auto* h = HandlerOn<IPointerDownHandler>(p.downHandler.Get())) {
        h->OnPointerDown(p.data);
    }
}

// Compares nodes, not graphics, so moving between two graphics under one hover node sends nothing.
// On a change the old node hears the exit before the new one hears the enter.
void EventSystem::UpdateHover(Vec2 position) {
    ui::Graphic* hit = Raycast(position);
    Node* now = FindHandlerNode<IPointerHoverHandler>(hit ? hit->GetNode() : nullptr);
    if (now == hovered_.Get()) {
        return;
    }
    PointerEventData data;
    data.pointerId = kMousePointer;
    data.position = position;
    if (auto* old = HandlerOn<IPointerHoverHandler>(hovered_.Get())) {
        old->OnPointerExit(data);
    }
    hovered_ = now;
    if (auto* entered = HandlerOn<IPointerHoverHandler>(now)) {
        entered->OnPointerEnter(data);
    }
}

void EventSystem::HandleMove(const Raw& raw) {
    if (raw.pointerId == kMousePointer) {
        UpdateHover(raw.position);
    }
    auto it = pointers_.find(raw.pointerId);
    if (it == pointers_.end()) {
        return;
    }
    Pointer& p = it->second;
    // Must come before the position is overwritten, as it is the step since the last event.
    p.data.delta = raw.position - p.data.position;
    p.data.position = raw.position;
    IDragHandler* drag = HandlerOn<IDragHandler>(p.dragHandler.Get());
    if (!drag) {
        return;
    }
    // Measured from the press point, not from the last move: with a threshold of 10, steps of 6
    // and 5 pixels the same way start a drag on the second.
    if (!p.data.dragging && (raw.position - p.data.pressPosition).Length() >= dragThreshold) {
        p.data.dragging = true;
        drag->OnBeginDrag(p.data);
        if (p.dragHandler.Get() != p.clickHandler.Get()) {
            // A drag that a scroll view or slider takes over is no longer a tap on the button.
            p.data.eligibleForClick = false;
            if (auto* up = HandlerOn<IPointerUpHandler>(p.downHandler.Get())) {
                up->OnPointerUp(p.data);
            }
            // The press has been released just above; clearing it keeps HandleUp from sending
            // OnPointerUp a second time.
            p.downHandler = nullptr;
        }
    }
    if (p.data.dragging) {
        // Looked up again because OnBeginDrag may have disabled the handler. The first OnDrag
        // comes in the same move as the begin.
        if (auto* again = HandlerOn<IDragHandler>(p.dragHandler.Get())) {
            again->OnDrag(p.data);
        }
    }
}

// Sends the release, then the end of a drag, then the click. The click needs the release to
// resolve to the same click node as the press.
void EventSystem::HandleUp(const Raw& raw) {
    auto it = pointers_.find(raw.pointerId);
    if (it == pointers_.end()) {
        return;
    }
    // Copied and erased before any callback, so callbacks already see this pointer as up in
    // AnyPointerDown.
    Pointer p = it->second;
    pointers_.erase(it);
    p.data.delta = raw.position - p.data.position;
    p.data.position = raw.position;
    if (auto* up = HandlerOn<IPointerUpHandler>(p.downHandler.Get())) {
        up->OnPointerUp(p.data);
    }
    if (p.data.dragging) {
        if (auto* drag = HandlerOn<IDragHandler>(p.dragHandler.Get())) {
            drag->OnEndDrag(p.data);
        }
    }
    // The test for a click node matters: without it a press and a release on nothing would compare
    // as equal nulls.
    if (p.data.eligibleForClick && p.clickHandler) {
        ui::Graphic* hit = Raycast(raw.position);
        Node* releaseClick = FindHandlerNode<IPointerClickHandler>(hit ? hit->GetNode() : nullptr);
        // A pressed control has shrunk under the finger: a release on the rim it gave up is
        // still on it.
        if (releaseClick != p.clickHandler.Get()) {
            const auto* control = p.clickHandler->GetComponent<ui::Selectable>();
            if (control && control->ContainsAtRest(raw.position)) {
                releaseClick = p.clickHandler.Get();
            }
        }
        if (releaseClick == p.clickHandler.Get()) {
            if (auto* click = HandlerOn<IPointerClickHandler>(releaseClick)) {
                click->OnPointerClick(p.data);
            }
        }
    }
}

// Goes by what is under the position now, whatever is pressed. The event keeps the default pointer
// id 0, the mouse's.
void EventSystem::HandleScroll(const Raw& raw) {
    ui::Graphic* hit = Raycast(raw.position);
    Node* node = FindHandlerNode<IScrollHandler>(hit ? hit->GetNode() : nullptr);
    if (auto* handler = HandlerOn<IScrollHandler>(node)) {
        PointerEventData data;
        data.position = raw.position;
        data.scrollDelta = raw.delta;
        handler->OnScroll(data);
    }
}

}  // namespace engine::input
