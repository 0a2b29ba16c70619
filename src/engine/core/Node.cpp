/*
 * Keeps the scene tree and works out where its nodes are. A node owns its children and components,
 * parent_ is a plain back pointer, and the World holds nodes without a parent. Changes that can
 * affect activity end in World::SyncLifecycle. UI nodes store anchors and offsets, and their
 * rectangle and position are computed from the parent's rectangle at each call; other nodes store
 * their position. For a root canvas the canvas itself supplies size and transform.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <deque>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace engine {

Node::Node(World* world, std::string name, bool isUi)
    : world_(world), name_(std::move(name)), isUi_(isUi) {}

Node::~Node() {
    // Children first, then components, mirroring construction.
    children_.clear();
    // Component destructors reach the world through this node, so they run here while its members
    // are still intact.
    components_.clear();
}

Node* Node::Root() {
    Node* n = this;
    while (n->parent_) {
        n = n->parent_;
    }
    return n;
}

std::vector<Node*> Node::Children() const {
    std::vector<Node*> out;
    out.reserve(children_.size());
    for (const auto& c : children_) {
        out.push_back(c.get());
    }
    return out;
}

std::unique_ptr<Node> Node::DetachFromParent() {
    if (parent_) {
        auto& siblings = parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(),
                               [this](const auto& p) { return p.get() == this; });
        // Ownership is moved out before the erase, which would otherwise destroy the node. The
        // emptied slot must go too, because loops over children_ dereference every entry.
        std::unique_ptr<Node> self = std::move(*it);
        siblings.erase(it);
        parent_ = nullptr;
        return self;
    }
    return world_->ReleaseRoot(this);
}

void Node::SetParent(Node* parent, int index) {
    // A node placed under itself would own itself, and the loops that climb parent_ would never
    // end.
    if (parent == this || (parent && parent->IsDescendantOf(this))) {
        return;
    }
    std::unique_ptr<Node> self = DetachFromParent();
    if (!self) {
        return;
    }
    if (parent) {
        auto& siblings = parent->children_;
        // The node is already detached, so the index counts the remaining siblings: moving A to 1
        // in A B C gives B A C. A negative or too large index appends.
        size_t at = (index < 0 || static_cast<size_t>(index) > siblings.size())
                        ? siblings.size()
                        : static_cast<size_t>(index);
        siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), std::move(self));
        parent_ = parent;
    } else {
        world_->AdoptRoot(std::move(self), index);
    }
    // Comes after the new link is in place, because activity in the hierarchy depends on the chain
    // of parents.
    world_->SyncLifecycle(this);
    NotifyRectChanged();
}

bool Node::IsDescendantOf(const Node* ancestor) const {
    for (const Node* n = parent_; n; n = n->parent_) {
        if (n == ancestor) {
            return true;
        }
    }
    return false;
}

int Node::SiblingIndex() const {
    if (!parent_) {
        return world_->RootIndex(this);
    }
    const auto& siblings = parent_->children_;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Node::SetSiblingIndex(int index) {
    if (!parent_) {
        world_->MoveRoot(this, index);
        return;
    }
    auto& siblings = parent_->children_;
    int current = SiblingIndex();
    int last = static_cast<int>(siblings.size()) - 1;
    int target = std::clamp(index, 0, last);
    if (current == target || current < 0) {
        return;
    }
    std::unique_ptr<Node> self = std::move(siblings[static_cast<size_t>(current)]);
    siblings.erase(siblings.begin() + current);
    // Since the node was taken out first, target is its final place in either direction: A moved
    // to 2 in A B C D gives B C A D.
    siblings.insert(siblings.begin() + target, std::move(self));
}

void Node::SetAsLastSibling() {
    // Any number beyond the last index will do for a child, because SetSiblingIndex clamps it.
    SetSiblingIndex(1 << 30);
}
void Node::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

// The ancestor's own name is left out, so asking from the node itself gives an empty string. With
// null, or a node that is not an ancestor, the path starts at the root.
std::string Node::PathFrom(const Node* ancestor) const {
    std::vector<const Node*> chain;
    for (const Node* n = this; n && n != ancestor; n = n->parent_) {
        chain.push_back(n);
    }
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) {
            path += '/';
        }
        path += (*it)->name_;
    }
    return path;
}

bool Node::ActiveInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->active_) {
            return false;
        }
    }
    return true;
}

void Node::SetActive(bool active) {
    if (active_ == active) {
        return;
    }
    active_ = active;
    world_->SyncLifecycle(this);
}

// Follows the first child with a matching name at each step and does not go back: if two children
// are called "a" and only the second has a "b", "a/b" finds nothing. Empty parts are skipped, so
// "/a//b" equals "a/b".
Node* Node::FindPath(std::string_view path) const {
    const Node* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) {
            continue;
        }
        const Node* next = nullptr;
        for (const auto& child : current->children_) {
            if (child->name_ == part) {
                next = child.get();
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        current = next;
    }
    // A path without any names, such as "/", never leaves this node and counts as not found.
    return current == this ? nullptr : const_cast<Node*>(current);
}

Node* Node::Find(std::string_view nameOrPath) const {
    if (nameOrPath.empty()) {
        return nullptr;
    }
    if (Node* byPath = FindPath(nameOrPath)) {
        return byPath;
    }
    // Breadth first, so the match nearest to this node wins over a deeper one.
    std::deque<const Node*> queue;
    for (const auto& c : children_) {
        queue.push_back(c.get());
    }
    while (!queue.empty()) {
        const Node* n = queue.front();
        queue.pop_front();
        if (n->name_ == nameOrPath) {
            return const_cast<Node*>(n);
        }
        for (const auto& c : n->children_) {
            queue.push_back(c.get());
        }
    }
    return nullptr;
}

// Unlike Find, this tests the node itself and finishes one branch before the next, so a deep match
// in an early branch wins over a shallow one later.
Node* Node::FindDepthFirst(std::string_view name) {
    if (name.empty()) {
        return nullptr;
    }
    if (name_ == name) {
        return this;
    }
    for (const auto& c : children_) {
        if (Node* found = c->FindDepthFirst(name)) {
            return found;
        }
    }
    return nullptr;
}

// --- transform ---

Vec3 Node::LocalPosition() const {
    if (!isUi_ || (canvas_ && RootCanvas() == canvas_)) {
        return position_;
    }
    Rect parent = ParentRect();
    // Anchors are fractions of the parent's rectangle. For a parent spanning -50..50, both anchors
    // at 0.25 lie at -25; offsets 5 and 25 give edges -20 and 0, and a pivot of 0.5 gives position
    // -10.
    Vec2 a0 = parent.Min() + layout_.anchorMin.Scale(parent.Size());
    Vec2 a1 = parent.Min() + layout_.anchorMax.Scale(parent.Size());
    Vec2 min = a0 + layout_.offsetMin;
    Vec2 max = a1 + layout_.offsetMax;
    Vec2 pivotPoint = min + layout_.pivot.Scale(max - min);
    return {pivotPoint.x, pivotPoint.y, position_.z};
}

void Node::SetLocalPosition(Vec3 position) {
    if (isUi_) {
        Vec3 current = LocalPosition();
        // A UI position is derived, so the move is added to both offsets alike, which leaves size
        // and anchors unchanged.
        Vec2 delta{position.x - current.x, position.y - current.y};
        layout_.offsetMin += delta;
        layout_.offsetMax += delta;
        position_.z = position.z;
        NotifyRectChanged();
        return;
    }
    position_ = position;
}

Affine Node::LocalToParent() const {
    if (canvas_ && RootCanvas() == canvas_) {
        return canvas_->CanvasToScreen();
    }
    Vec3 p = LocalPosition();
    return Affine::TRS({p.x, p.y}, rotation_, {scale_.x, scale_.y});
}

Affine Node::LocalToWorld() const {
    Affine m = LocalToParent();
    for (const Node* n = parent_; n; n = n->parent_) {
        if (isUi_ && !n->isUi_) {
            break;  // a UI tree hangs off the screen, not off the scene node above its canvas
        }
        // The parent's map stands on the left because it applies after the child's.
        m = n->LocalToParent() * m;
        if (n->canvas_ && n->RootCanvas() == n->canvas_) {
            break;
        }
    }
    return m;
}

Vec3 Node::WorldPosition() const {
    Vec2 p = LocalToWorld().Apply({0, 0});
    // Depth is a plain sum up the tree; rotation and scale do not affect it.
    float z = position_.z;
    for (const Node* n = parent_; n; n = n->parent_) {
        z += n->position_.z;
    }
    return {p.x, p.y, z};
}

void Node::SetWorldPosition(Vec3 position) {
    Affine parentToWorld;
    if (parent_) {
        parentToWorld = parent_->LocalToWorld();
    }
    // Brings the point into the parent's space. Without a parent the map is the identity and the
    // point stays as it is.
    Vec2 local = parentToWorld.Inverse().Apply({position.x, position.y});
    float parentZ = 0.0f;
    for (const Node* n = parent_; n; n = n->parent_) {
        parentZ += n->position_.z;
    }
    SetLocalPosition({local.x, local.y, position.z - parentZ});
}

// --- rectangle layout ---

void Node::NotifyRectChanged() {
    // Only this node's components are told, not its children's. OnRectChanged must not attach
    // components to this node, as that would invalidate the loop.
    for (const auto& c : components_) {
        if (!c->destroyed_) {
            c->OnRectChanged();
        }
    }
}

void Node::SetLayout(const RectLayout& layout) {
    layout_ = layout;
    NotifyRectChanged();
}

void Node::SetAnchorMin(Vec2 v) {
    layout_.anchorMin = v;
    NotifyRectChanged();
}
void Node::SetAnchorMax(Vec2 v) {
    layout_.anchorMax = v;
    NotifyRectChanged();
}
void Node::SetAnchors(Vec2 min, Vec2 max) {
    layout_.anchorMin = min;
    layout_.anchorMax = max;
    NotifyRectChanged();
}
void Node::SetPivot(Vec2 v) {
    // Both are read before the pivot changes, since they depend on it. The anchored position is
    // kept and the rectangle shifts: with position 0 and size 100, a new pivot of 0 gives offsets
    // 0 and 100.
    Vec2 anchored = AnchoredPosition();
    Vec2 size = SizeDelta();
    layout_.pivot = v;
    layout_.offsetMin = anchored - v.Scale(size);
    layout_.offsetMax = anchored + (Vec2{1, 1} - v).Scale(size);
    NotifyRectChanged();
}
void Node::SetOffsetMin(Vec2 v) {
    layout_.offsetMin = v;
    NotifyRectChanged();
}
void Node::SetOffsetMax(Vec2 v) {
    layout_.offsetMax = v;
    NotifyRectChanged();
}
void Node::SetOffsets(Vec2 min, Vec2 max) {
    layout_.offsetMin = min;
    layout_.offsetMax = max;
    NotifyRectChanged();
}

void Node::SetSizeDelta(Vec2 size) {
    Vec2 anchored = AnchoredPosition();
    // The rectangle grows around its pivot: position 10, pivot 0.5 and size 40 give offsets -10
    // and 30.
    layout_.offsetMin = anchored - layout_.pivot.Scale(size);
    layout_.offsetMax = anchored + (Vec2{1, 1} - layout_.pivot).Scale(size);
    NotifyRectChanged();
}

Vec2 Node::AnchoredPosition() const {
    return layout_.offsetMin + layout_.pivot.Scale(layout_.offsetMax - layout_.offsetMin);
}

void Node::SetAnchoredPosition(Vec2 position) {
    Vec2 delta = position - AnchoredPosition();
    layout_.offsetMin += delta;
    layout_.offsetMax += delta;
    NotifyRectChanged();
}

void Node::Stretch() {
    layout_.anchorMin = {0, 0};
    layout_.anchorMax = {1, 1};
    layout_.offsetMin = {0, 0};
    layout_.offsetMax = {0, 0};
    NotifyRectChanged();
}

void Node::SetSizeWithCurrentAnchors(int axis, float size) {
    Rect parent = ParentRect();
    Vec2 sd = SizeDelta();
    if (axis == 0) {
        // The anchors already supply their share of the parent's width, so only the difference is
        // stored: size 150 in a parent of 200 with anchors 0 and 1 gives -50.
        sd.x = size - parent.width * (layout_.anchorMax.x - layout_.anchorMin.x);
    } else {
        sd.y = size - parent.height * (layout_.anchorMax.y - layout_.anchorMin.y);
    }
    SetSizeDelta(sd);
}

Rect Node::ParentRect() const {
    if (parent_ && parent_->isUi_) {
        return parent_->GetRect();
    }
    // With no UI parent the rectangle is zero, so anchors add nothing and only the offsets count.
    return {};
}

Rect Node::GetRect() const {
    Vec2 size;
    if (canvas_ && RootCanvas() == canvas_) {
        size = canvas_->CanvasSize();
    } else {
        Rect parent = ParentRect();
        Vec2 a0 = parent.Min() + layout_.anchorMin.Scale(parent.Size());
        Vec2 a1 = parent.Min() + layout_.anchorMax.Scale(parent.Size());
        size = (a1 + layout_.offsetMax) - (a0 + layout_.offsetMin);
    }
    // Puts the pivot at the local origin: size 100 with pivot 0.5 starts at -50.
    Vec2 min = -layout_.pivot.Scale(size);
    return {min.x, min.y, size.x, size.y};
}

void Node::WorldCorners(Vec2 out[4]) const {
    Rect r = GetRect();
    Affine m = LocalToWorld();
    // The order is bottom-left, top-left, top-right, bottom-right in the node's own y-up space.
    out[0] = m.Apply({r.x, r.y});
    out[1] = m.Apply({r.x, r.y + r.height});
    out[2] = m.Apply({r.x + r.width, r.y + r.height});
    out[3] = m.Apply({r.x + r.width, r.y});
}

ui::Canvas* Node::RootCanvas() const {
    ui::Canvas* found = nullptr;
    for (const Node* n = this; n; n = n->parent_) {
        // A canvas whose node is to be destroyed at the end of the frame still frames its tree
        // until then, so that the frame's drawing and touches see it where it was.
        if (n->canvas_) {
            // Overwritten on the way up, so the topmost canvas wins over nested ones.
            found = n->canvas_;
        }
    }
    return found;
}

// --- components ---

Component* Node::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // Set first, because registration and OnAttach may already ask the component for its node or
    // world.
    raw->node_ = this;
    components_.push_back(std::move(component));
    world_->RegisterComponent(raw);
    raw->OnAttach();
    world_->SyncLifecycle(this);
    return raw;
}

// --- lifetime ---

void Node::Destroy() {
    // The flag keeps repeated calls from queueing the node twice.
    if (!destroyPending_) {
        destroyPending_ = true;
        world_->QueueDestroy(this);
    }
}

void Node::DestroyImmediate() {
    world_->DestroyNow(this);
}

void Node::KeepAcrossLoads() {
    // The mark goes on the root as it is now, so it stands for the whole tree; SetParent does not
    // carry it along if this node moves elsewhere.
    Root()->keepAcrossLoads_ = true;
}

}  // namespace engine
