#pragma once

#include <map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/PointerEvents.h"

namespace engine {
class Node;
class World;
namespace ui {
class Graphic;
}
}  // namespace engine

namespace engine::input {

// Turns raw pointer input into presses, drags, releases, clicks and scrolls delivered to the
// top-most touch target. Raw input is queued by the platform layer and handled at the start of
// the frame.
class EventSystem {
  public:
    // The mouse's id; other ids are fingers.
    static constexpr int kMousePointer = 0;
    // Pixels a pointer must move before a press becomes a drag.
    float dragThreshold = 10.0f;

    explicit EventSystem(World& world) : world_(world) {}

    // --- raw input (screen pixels, bottom-left origin) ---
    void PointerDown(int pointerId, Vec2 position);
    void PointerMove(int pointerId, Vec2 position);
    void PointerUp(int pointerId, Vec2 position);
    void Scroll(Vec2 position, Vec2 delta);
    void BackPressed();

    // Handles everything queued since the last frame.
    void ProcessQueued();

    // The top-most graphic with raycastTarget under a screen point (canvases from the highest
    // sorting order down, later siblings first, inside clips, through fade groups that block).
    ui::Graphic* Raycast(Vec2 screenPoint) const;
    // Every candidate under the point, top-most first.
    std::vector<ui::Graphic*> RaycastAll(Vec2 screenPoint) const;

    // Raised once per back-key press (Escape on desktop, the back button on Android).
    Event<>& OnBack() { return onBack_; }
    bool BackPressedThisFrame() const { return backThisFrame_; }
    bool AnyPointerDown() const { return !pointers_.empty(); }

  private:
    enum class Kind { Down, Move, Up, Scroll, Back };
    struct Raw {
        Kind kind;
        int pointerId;
        Vec2 position;
        Vec2 delta;
    };
    struct Pointer {
        PointerEventData data;
        Ref<Node> downHandler;
        Ref<Node> clickHandler;
        Ref<Node> dragHandler;
    };

    void HandleDown(const Raw& raw);
    void HandleMove(const Raw& raw);
    void HandleUp(const Raw& raw);
    void HandleScroll(const Raw& raw);
    void UpdateHover(Vec2 position);

    World& world_;
    std::vector<Raw> queue_;
    std::map<int, Pointer> pointers_;
    Ref<Node> hovered_;
    Event<> onBack_;
    bool backThisFrame_ = false;
};

}  // namespace engine::input
