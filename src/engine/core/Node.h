#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class World;
namespace ui {
class Canvas;
}

// Rectangle layout of a UI node, relative to the parent's rectangle (see the layout rules in
// the engine notes): anchors as fractions of the parent, offsets from the anchor corners, the
// pivot as a fraction of the node's own rectangle.
struct RectLayout {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 offsetMin{-50.0f, -50.0f};
    Vec2 offsetMax{50.0f, 50.0f};
};

// A named element of the scene tree. Scene nodes are placed by a 2D transform (position,
// rotation, scale); UI nodes by a rectangle layout inside their parent's rectangle, with the
// rotation and scale applied about the pivot.
class Node final : public Object {
  public:
    Node(World* world, std::string name, bool isUi);
    ~Node() override;

    Node* OwnerNode() override { return this; }
    World* GetWorld() const { return world_; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // --- hierarchy ---
    Node* Parent() const { return parent_; }
    Node* Root();
    size_t ChildCount() const { return children_.size(); }
    Node* Child(size_t index) const {
        return index < children_.size() ? children_[index].get() : nullptr;
    }
    std::vector<Node*> Children() const;
    // Moves the node under another parent (nullptr: a scene root), keeping its local layout.
    // index < 0 appends.
    void SetParent(Node* parent, int index = -1);
    bool IsDescendantOf(const Node* ancestor) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    // "Move to the front": drawn above its siblings.
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // Path from the given ancestor (exclusive) down to this node, names joined by '/'.
    std::string PathFrom(const Node* ancestor) const;

    // --- activity ---
    bool ActiveSelf() const { return active_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // --- lookup ---
    // A direct path of child names ("A/B/C"), first match at each step.
    Node* FindPath(std::string_view path) const;
    // The path first, then a breadth-first search of the whole subtree for the name; inactive
    // nodes are found too. The node itself is not a candidate.
    Node* Find(std::string_view nameOrPath) const;
    // Depth-first: the node itself when its name matches, else each child in order.
    Node* FindDepthFirst(std::string_view name);

    // --- scene transform ---
    Vec3 LocalPosition() const;
    void SetLocalPosition(Vec3 position);
    float LocalRotation() const { return rotation_; }
    void SetLocalRotation(float degrees) { rotation_ = degrees; }
    Vec3 LocalScale() const { return scale_; }
    void SetLocalScale(Vec3 scale) { scale_ = scale; }
    // Node space → parent space. For a root canvas this maps canvas units to screen pixels.
    Affine LocalToParent() const;
    // Node space → world space: scene units for scene nodes, screen pixels for UI nodes.
    Affine LocalToWorld() const;
    Vec3 WorldPosition() const;
    void SetWorldPosition(Vec3 position);

    // --- rectangle layout ---
    bool IsUi() const { return isUi_; }
    const RectLayout& Layout() const { return layout_; }
    void SetLayout(const RectLayout& layout);
    Vec2 AnchorMin() const { return layout_.anchorMin; }
    Vec2 AnchorMax() const { return layout_.anchorMax; }
    Vec2 Pivot() const { return layout_.pivot; }
    Vec2 OffsetMin() const { return layout_.offsetMin; }
    Vec2 OffsetMax() const { return layout_.offsetMax; }
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    void SetOffsets(Vec2 min, Vec2 max);
    Vec2 SizeDelta() const { return layout_.offsetMax - layout_.offsetMin; }
    // Keeps the anchored position (and so the pivot point) fixed.
    void SetSizeDelta(Vec2 size);
    Vec2 AnchoredPosition() const;
    // Moves both offsets together.
    void SetAnchoredPosition(Vec2 position);
    // Stretched over the parent: anchors (0,0)–(1,1) with zero offsets.
    void Stretch();
    // Size along one axis (0 = x, 1 = y) with the current anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // The parent's rectangle in the parent's space (zero size for nodes without a UI parent).
    Rect ParentRect() const;
    // Own rectangle in node space (origin at the pivot point).
    Rect GetRect() const;
    // Rectangle corners in world space (screen pixels for UI): bottom-left, top-left,
    // top-right, bottom-right.
    void WorldCorners(Vec2 out[4]) const;
    // The root canvas above (or on) this node, if any.
    ui::Canvas* RootCanvas() const;

    // --- components ---
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    // Attaches a component made elsewhere (the registry, prefabs).
    Component* Attach(std::unique_ptr<Component> component);
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (c->destroyed_) {
                continue;
            }
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) {
                out.push_back(t);
            }
        }
        return out;
    }
    template <typename T>
    T* GetOrAddComponent() {
        if (T* existing = GetComponent<T>()) {
            return existing;
        }
        return AddComponent<T>();
    }
    // This node, then each ancestor.
    template <typename T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_) {
            if (T* t = n->GetComponent<T>()) {
                return t;
            }
        }
        return nullptr;
    }
    // Depth-first over the subtree, the node itself first.
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(this, includeInactive, out);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // --- lifetime ---
    // Destroyed at the end of the frame (components see OnDisable and OnDestroy then).
    void Destroy();
    // For builders: destroyed now. Must not be called on a node whose component is running.
    void DestroyImmediate();
    bool IsDestroyPending() const { return destroyPending_; }
    // Survives scene loads (applies to the root of this node's tree).
    void KeepAcrossLoads();
    bool KeptAcrossLoads() const { return keepAcrossLoads_; }

    // Built-in caches that drawing and layout read without a type search.
    ui::Canvas* CanvasComponent() const { return canvas_; }

  private:
    friend class World;
    friend class Component;
    friend class ui::Canvas;

    template <typename T>
    static void CollectInChildren(const Node* n, bool includeInactive, std::vector<T*>& out) {
        if (!includeInactive && !n->active_) {
            return;
        }
        for (const auto& c : n->components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) {
                out.push_back(t);
            }
        }
        for (const auto& child : n->children_) {
            CollectInChildren<T>(child.get(), includeInactive, out);
        }
    }
    void NotifyRectChanged();
    std::unique_ptr<Node> DetachFromParent();

    World* world_;
    std::string name_;
    bool isUi_;
    bool active_ = true;
    bool destroyPending_ = false;
    bool keepAcrossLoads_ = false;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;

    Vec3 position_{};
    float rotation_ = 0.0f;
    Vec3 scale_{1.0f, 1.0f, 1.0f};
    RectLayout layout_{};
    ui::Canvas* canvas_ = nullptr;
};

template <typename T>
Object* PickRef(Node* node) {
    if constexpr (std::is_same_v<T, Node>) {
        return node;
    } else {
        return node ? node->GetComponent<T>() : nullptr;
    }
}

}  // namespace engine
