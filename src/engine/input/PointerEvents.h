#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Node;
}

namespace engine::input {

// One pointer (mouse or finger). Positions are screen pixels, bottom-left origin.
struct PointerEventData {
    int pointerId = 0;
    Vec2 position;
    Vec2 pressPosition;
    Vec2 delta;
    Vec2 scrollDelta;
    bool dragging = false;
    bool eligibleForClick = false;
    Ref<Node> pressedNode;
};

// Components that want touches implement these; the event goes to the nearest node, from the
// touched graphic upwards, that has a matching handler.
class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
// The mouse pointer (id 0) coming over a control and leaving it; touches have no hover.
class IPointerHoverHandler {
  public:
    virtual ~IPointerHoverHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
    virtual void OnDrag(PointerEventData& e) = 0;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IScrollHandler {
  public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};

}  // namespace engine::input
