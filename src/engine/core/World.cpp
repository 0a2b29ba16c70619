/*
 * Owns the scene tree and drives it frame by frame. BeginFrame advances the clock, then runs
 * hooks, queued input, component updates, tweens and layout; EndFrame carries out the queued
 * destruction and the pending scene load, so a queued node stays valid while its callbacks run.
 * Root nodes own their subtrees, while the component list holds plain pointers whose slots are
 * nulled on removal and closed up at the end of the frame. Callbacks may add, move or destroy
 * nodes, so the code leans on snapshots, weak references and those nulled slots.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <deque>

#include "engine/input/EventSystem.h"
#include "engine/resources/Prefab.h"
#include "engine/sprites/Camera.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

World::World()
    : tweens_(std::make_unique<tween::TweenManager>()),
      events_(std::make_unique<input::EventSystem>(*this)) {}

World::~World() {
    // From here SyncNode treats each node as inactive, so a callback during teardown cannot wake
    // or enable components.
    tearingDown_ = true;
    // Components see OnDisable/OnDestroy while the world is still whole.
    while (!roots_.empty()) {
        DestroyNow(roots_.back().get());
    }
}

Node* World::CreateNode(std::string name, Node* parent) {
    auto node = std::make_unique<Node>(this, std::move(name), false);
    Node* raw = node.get();
    if (parent) {
        parent->children_.push_back(std::move(node));
        raw->parent_ = parent;
    } else {
        roots_.push_back(std::move(node));
    }
    return raw;
}

Node* World::CreateUiNode(std::string name, Node* parent) {
    Node* node = CreateNode(std::move(name), parent);
    node->isUi_ = true;
    return node;
}

std::vector<Node*> World::Roots() const {
    std::vector<Node*> out;
    for (const auto& r : roots_) {
        out.push_back(r.get());
    }
    return out;
}

// A name with a slash is resolved only as a path and never falls back to the name search. A plain
// name is searched breadth-first, so a match near the roots wins over a deeper one.
Node* World::FindNode(std::string_view name) const {
    if (size_t slash = name.find('/'); slash != std::string_view::npos) {
        // "Root/Child/…": a path from an active scene root.
        std::string_view rootName = name.substr(0, slash);
        for (const auto& r : roots_) {
            if (r->Name() == rootName && r->ActiveSelf()) {
                // "Menu/Panel/Title" looks for "Panel/Title" under a root named "Menu". Several
                // roots may share that name, so a miss moves on to the next.
                Node* found = r->FindPath(name.substr(slash + 1));
                if (found && found->ActiveInHierarchy()) {
                    return found;
                }
            }
        }
        return nullptr;
    }
    std::deque<Node*> queue;
    for (const auto& r : roots_) {
        queue.push_back(r.get());
    }
    while (!queue.empty()) {
        Node* n = queue.front();
        queue.pop_front();
        // Skipping the node here also keeps its children out of the queue, which hides the whole
        // branch.
        if (!n->ActiveSelf() || n->IsDestroyPending()) {
            continue;
        }
        if (n->Name() == name) {
            return n;
        }
        for (const auto& c : n->children_) {
            queue.push_back(c.get());
        }
    }
    return nullptr;
}

Node* World::Instantiate(const Node& original, Node* parent) {
    return prefab::CloneNode(*this, original, parent);
}

// --- lifecycle ---

void World::RegisterComponent(Component* component) {
    // Remembering the slot lets UnregisterComponent clear it without a search.
    component->creationIndex_ = components_.size();
    components_.push_back(component);
    ++componentCounter_;
}

void World::UnregisterComponent(Component* component) {
    size_t i = component->creationIndex_;
    if (i < components_.size() && components_[i] == component) {
        // The slot is nulled rather than erased, so the other stored indices and a running
        // RunUpdates loop stay valid.
        components_[i] = nullptr;
    }
}

void World::SyncLifecycle(Node* node) {
    if (lifecycleSuspended_ > 0 || !node) {
        return;
    }
    // The ancestors are walked once here; SyncNode then hands the state down from parent to child.
    bool parentActive = node->parent_ ? node->parent_->ActiveInHierarchy() : true;
    SyncNode(node, parentActive);
}

// Brings a subtree's components in line with its active state, parents before children. Callbacks
// fire only when enabledNow_ differs from the wanted state, so repeated calls do nothing more.
void World::SyncNode(Node* node, bool parentActive) {
    Ref<Node> alive(node);
    bool active = parentActive && node->active_ && !tearingDown_;
    // Indexed, with the size read again each turn, because a callback may attach components and
    // reallocate the vector.
    for (size_t i = 0; i < node->components_.size(); ++i) {
        Component* c = node->components_[i].get();
        if (c->destroyed_) {
            continue;
        }
        Ref<Component> guard(c);
        if (active && !c->awoken_) {
            // Set before the call, so a nested sync started inside Awake does not run Awake again.
            c->awoken_ = true;
            c->Awake();
            if (!guard || !alive) {
                return;
            }
        }
        // Evaluated after Awake, which may itself have changed enabled_ or queued the node for
        // destruction.
        bool shouldBeOn = active && c->enabled_ && c->awoken_ && !node->destroyPending_;
        if (shouldBeOn && !c->enabledNow_) {
            c->enabledNow_ = true;
            c->OnEnable();
        } else if (!shouldBeOn && c->enabledNow_) {
            c->enabledNow_ = false;
            c->OnDisable();
        }
        if (!alive) {
            return;
        }
    }
    // Callbacks may change the child list, so weak references are walked instead. A child that was
    // destroyed or moved to another parent meanwhile is skipped.
    std::vector<Ref<Node>> children;
    for (const auto& child : node->children_) {
        children.emplace_back(child.get());
    }
    for (const Ref<Node>& child : children) {
        if (child && child->parent_ == node) {
            SyncNode(child.Get(), active);
        }
    }
}

void World::RunUpdates() {
    // Fixed for the whole pass: components registered by a Start or Update wait until the next
    // frame.
    size_t count = components_.size();
    // Every pending Start runs before this frame's first Update.
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c && c->enabledNow_ && !c->started_) {
            c->started_ = true;
            c->Start();
        }
    }
    for (size_t i = 0; i < count && i < components_.size(); ++i) {
        Component* c = components_[i];
        // Tested again because a Start may have disabled it. One enabled after its slot was passed
        // above has not started, so it waits a frame.
        if (c && c->enabledNow_ && c->started_) {
            c->Update();
        }
    }
}

void World::CompactComponents() {
    std::erase(components_, nullptr);
    // Erasing shifts later entries, so stored slots must be renumbered: in [A, null, B], B moves
    // from 2 to 1.
    for (size_t i = 0; i < components_.size(); ++i) {
        components_[i]->creationIndex_ = i;
    }
}

// --- destruction ---

void World::QueueDestroy(Node* node) {
    destroyQueue_.emplace_back(node);
}

void World::QueueDestroy(Component* component) {
    componentDestroyQueue_.emplace_back(component);
}

void World::DestroyNow(Node* node) {
    // Null and nodes outside the root trees are ignored.
    if (!node || !IsInWorld(node)) {
        return;
    }
    Ref<Node> alive(node);
    node->destroyPending_ = true;
    // OnDisable for everything that was enabled, then OnDestroy for everything that woke.
    std::vector<Component*> all;
    std::vector<Node*> stack{node};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        // The whole subtree is marked before any callback runs, so a sync started from one cannot
        // enable these components again.
        n->destroyPending_ = true;
        for (const auto& c : n->components_) {
            all.push_back(c.get());
        }
        // Pushed in reverse so the first child is popped first, giving parent-first order with
        // siblings in sequence.
        for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it) {
            stack.push_back(it->get());
        }
    }
    std::vector<Ref<Component>> refs(all.begin(), all.end());
    for (const Ref<Component>& ref : refs) {
        if (Component* c = ref.Get(); c && c->enabledNow_) {
            c->enabledNow_ = false;
            c->OnDisable();
        }
    }
    for (const Ref<Component>& ref : refs) {
        // A component that never woke gets no OnDestroy. The flag is set before the call, so a
        // nested destroy does not repeat it.
        if (Component* c = ref.Get(); c && c->awoken_ && !c->destroyed_) {
            c->destroyed_ = true;
            c->OnDestroy();
        }
    }
    if (!alive) {
        return;
    }
    // Detaching takes ownership from the parent or the root list; the reset then frees the whole
    // subtree, after all callbacks have run.
    std::unique_ptr<Node> owned = node->DetachFromParent();
    owned.reset();
}

void World::EndFrame() {
    // Destroying may queue more (OnDestroy handlers), so drain until empty.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Ref<Node>> nodes;
        // Swapped out so that handlers queue into an empty list, which the outer loop picks up on
        // its next pass.
        nodes.swap(destroyQueue_);
        for (const Ref<Node>& n : nodes) {
            // Empty when the node was queued twice or went away with an ancestor.
            if (n) {
                DestroyNow(n.Get());
            }
        }
        std::vector<Ref<Component>> comps;
        comps.swap(componentDestroyQueue_);
        for (const Ref<Component>& ref : comps) {
            Component* c = ref.Get();
            if (!c || c->destroyed_) {
                continue;
            }
            if (c->enabledNow_) {
                c->enabledNow_ = false;
                c->OnDisable();
            }
            if (!ref) {
                continue;
            }
            c->destroyed_ = true;
            if (c->awoken_) {
                c->OnDestroy();
            }
            if (!ref) {
                continue;
            }
            Node* owner = c->node_;
            // Dropping the owning pointer frees the component, so c must not be used after this.
            std::erase_if(owner->components_, [c](const auto& p) { return p.get() == c; });
        }
    }
    // Loading waits until the queues are drained, and comes before compaction so that the slots it
    // nulls are closed up too.
    if (scenePending_) {
        PerformSceneLoad();
    }
    CompactComponents();
}

// --- frame ---

void World::BeginFrame(float realSeconds) {
    float real = std::max(realSeconds, 0.0f);
    time_.unscaledDeltaTime = real;
    // The cap applies after scaling: 0.1 s at a scale of 5 would be 0.5 s and becomes a third.
    // Unscaled time is not capped.
    time_.deltaTime = std::min(real * time_.timeScale, Time::kMaxDeltaTime);
    time_.time += time_.deltaTime;
    time_.unscaledTime += real;
    ++time_.frameCount;
    // Iterates over a copy, so a hook may add or remove hooks.
    for (const auto& hook : std::vector<std::function<void()>>(frameHooks_)) {
        hook();
    }
    // Input goes first so that updates see its effects in the same frame; layout goes last so that
    // it includes changes made by updates and tweens.
    events_->ProcessQueued();
    RunUpdates();
    tweens_->Update(time_.deltaTime, time_.unscaledDeltaTime);
    RebuildLayoutNow();
}

void World::RebuildLayoutNow() {
    for (const auto& root : std::vector<Node*>(Roots())) {
        ui::RebuildLayout(root);
    }
}

// --- app events ---

namespace {
// Calls f on a snapshot of the components. Each one is checked again at its turn, so one that an
// earlier handler destroyed or disabled is skipped.
template <typename F>
void ForEachActive(const std::vector<Component*>& components, F&& f) {
    std::vector<Ref<Component>> snapshot;
    for (Component* c : components) {
        if (c) {
            snapshot.emplace_back(c);
        }
    }
    for (const Ref<Component>& ref : snapshot) {
        if (Component* c = ref.Get(); c && c->IsActiveAndEnabled()) {
            f(*c);
        }
    }
}
}  // namespace

void World::NotifyPause(bool paused) {
    // Only a change is reported; repeating the current state calls no handlers.
    if (paused_ == paused) {
        return;
    }
    paused_ = paused;
    ForEachActive(components_, [paused](Component& c) { c.OnApplicationPause(paused); });
}

void World::NotifyFocus(bool focused) {
    if (focused_ == focused) {
        return;
    }
    focused_ = focused;
    ForEachActive(components_, [focused](Component& c) { c.OnApplicationFocus(focused); });
}

void World::NotifyQuit() {
    quitRequested_ = true;
    ForEachActive(components_, [](Component& c) { c.OnApplicationQuit(); });
}

// --- scenes ---

void World::RegisterScene(std::string name, SceneBuilder builder) {
    for (auto& [n, b] : scenes_) {
        if (n == name) {
            // Replacing the builder in place keeps the scene's build index.
            b = std::move(builder);
            return;
        }
    }
    scenes_.emplace_back(std::move(name), std::move(builder));
}

// Only records the request, which EndFrame carries out; a later request replaces it. An unknown
// name returns false and leaves an earlier request standing.
bool World::LoadScene(std::string_view name) {
    for (const auto& [n, b] : scenes_) {
        if (n == name) {
            pendingScene_ = n;
            scenePending_ = true;
            return true;
        }
    }
    return false;
}

bool World::LoadScene(int buildIndex) {
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= scenes_.size()) {
        return false;
    }
    return LoadScene(scenes_[static_cast<size_t>(buildIndex)].first);
}

void World::ReloadActiveScene() {
    if (!activeScene_.empty()) {
        LoadScene(activeScene_);
    }
}

int World::ActiveSceneIndex() const {
    for (size_t i = 0; i < scenes_.size(); ++i) {
        if (scenes_[i].first == activeScene_) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool World::LoadSceneNow(std::string_view name) {
    if (!LoadScene(name)) {
        return false;
    }
    // Destroys the old roots at once, so this must not be called from a component that belongs to
    // one of them.
    PerformSceneLoad();
    return true;
}

void World::PerformSceneLoad() {
    // Cleared first, so a LoadScene call made by the builder stays pending for a later EndFrame.
    scenePending_ = false;
    std::vector<Ref<Node>> doomed;
    for (const auto& root : roots_) {
        if (!root->keepAcrossLoads_) {
            doomed.emplace_back(root.get());
        }
    }
    for (const Ref<Node>& n : doomed) {
        if (n) {
            DestroyNow(n.Get());
        }
    }
    activeScene_ = pendingScene_;
    ++sceneLoads_;
    for (const auto& [n, builder] : scenes_) {
        if (n == activeScene_) {
            // Copied because the builder may register scenes, which can replace or move the stored
            // function while it runs.
            SceneBuilder build = builder;
            build(*this);
            break;
        }
    }
}

// --- services ---

sprites::Camera* World::MainCamera() const {
    // Fallback: the first active camera found, used when no active one is marked main.
    sprites::Camera* any = nullptr;
    for (sprites::Camera* camera : FindComponents<sprites::Camera>()) {
        if (!camera->IsActiveAndEnabled()) {
            continue;
        }
        if (camera->isMain) {
            return camera;
        }
        if (!any) {
            any = camera;
        }
    }
    return any;
}

// --- roots ---

void World::AdoptRoot(std::unique_ptr<Node> node, int index) {
    // A negative or too large index appends.
    size_t at = (index < 0 || static_cast<size_t>(index) > roots_.size())
                    ? roots_.size()
                    : static_cast<size_t>(index);
    node->parent_ = nullptr;
    roots_.insert(roots_.begin() + static_cast<std::ptrdiff_t>(at), std::move(node));
}

std::unique_ptr<Node> World::ReleaseRoot(Node* node) {
    auto it = std::find_if(roots_.begin(), roots_.end(),
                           [node](const auto& p) { return p.get() == node; });
    if (it == roots_.end()) {
        return nullptr;
    }
    std::unique_ptr<Node> owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

int World::RootIndex(const Node* node) const {
    for (size_t i = 0; i < roots_.size(); ++i) {
        if (roots_[i].get() == node) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void World::MoveRoot(Node* node, int index) {
    std::unique_ptr<Node> owned = ReleaseRoot(node);
    if (owned) {
        int last = static_cast<int>(roots_.size());
        // With roots A, B, C, moving A to 5 leaves two roots, clamps to 2 and gives B, C, A. A
        // negative index means the front here, unlike in AdoptRoot.
        AdoptRoot(std::move(owned), std::clamp(index, 0, last));
    }
}

// Climbs to the topmost ancestor and looks for it among the roots, so a detached tree gives false.
// The node must not be null.
bool World::IsInWorld(const Node* node) const {
    const Node* n = node;
    while (n->parent_) {
        n = n->parent_;
    }
    return RootIndex(n) >= 0;
}

}  // namespace engine
