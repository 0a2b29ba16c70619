#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

namespace engine {

namespace tween {
class TweenManager;
}
namespace input {
class EventSystem;
}
namespace sprites {
class Camera;
}

// The running scene: the node tree, the frame clock, component lifecycles, scenes by name,
// tweens and input routing. One per process; everything runs on the main thread.
class World {
  public:
    using SceneBuilder = std::function<void(World&)>;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- nodes ---
    Node* CreateNode(std::string name, Node* parent = nullptr);
    Node* CreateUiNode(std::string name, Node* parent = nullptr);
    std::vector<Node*> Roots() const;
    // First node with the name among active nodes, roots first, breadth-first; a name with '/'
    // is a path from a scene root.
    Node* FindNode(std::string_view name) const;
    template <typename T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& root : roots_) {
            auto found = root->GetComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), found.begin(), found.end());
        }
        return out;
    }
    template <typename T>
    T* FindComponent(bool includeInactive = false) const {
        auto all = FindComponents<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    // Copies a subtree (components and fields included; references inside the copy point into
    // the copy) under a parent.
    Node* Instantiate(const Node& original, Node* parent = nullptr);

    // --- frame ---
    // One frame up to drawing: dispatcher and frame hooks, input, Update of every component,
    // tweens, layout. realSeconds is the real time since the previous frame.
    void BeginFrame(float realSeconds);
    // After drawing: destroys queued nodes, then loads a requested scene.
    void EndFrame();
    // BeginFrame + EndFrame, for runs without drawing.
    void Step(float realSeconds) {
        BeginFrame(realSeconds);
        EndFrame();
    }
    const Time& GetTime() const { return time_; }
    void SetTimeScale(float scale) { time_.timeScale = scale; }
    // Runs at the start of every frame before input (the main-thread dispatcher drains here).
    void AddFrameHook(std::function<void()> hook) { frameHooks_.push_back(std::move(hook)); }

    // --- layout ---
    // Rebuilds layout groups and size fitters of every canvas now.
    void RebuildLayoutNow();

    // --- app events ---
    void NotifyPause(bool paused);
    void NotifyFocus(bool focused);
    void NotifyQuit();
    bool IsPaused() const { return paused_; }
    bool HasFocus() const { return focused_; }
    bool QuitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }
    // With this on, the loop keeps running while the window is unfocused.
    void SetRunInBackground(bool run) { runInBackground_ = run; }
    bool RunInBackground() const { return runInBackground_; }

    // --- scenes ---
    // Registers a named builder; the registration order is the build index.
    void RegisterScene(std::string name, SceneBuilder builder);
    // Loaded at the end of the frame. Returns false for an unknown name.
    bool LoadScene(std::string_view name);
    bool LoadScene(int buildIndex);
    void ReloadActiveScene();
    const std::string& ActiveSceneName() const { return activeScene_; }
    int ActiveSceneIndex() const;
    // Counts scene loads: what was drawn before one says little about the next frame.
    uint64_t SceneLoads() const { return sceneLoads_; }
    // Loads a scene at once (start-up, tests).
    bool LoadSceneNow(std::string_view name);

    // --- services ---
    Screen& GetScreen() { return screen_; }
    const Screen& GetScreen() const { return screen_; }
    tween::TweenManager& Tweens() { return *tweens_; }
    input::EventSystem& Events() { return *events_; }
    // The first active and enabled camera marked main (or any camera when none is marked).
    sprites::Camera* MainCamera() const;

    // --- internal (nodes and components call these) ---
    void RegisterComponent(Component* component);
    void UnregisterComponent(Component* component);
    void QueueDestroy(Node* node);
    void QueueDestroy(Component* component);
    void DestroyNow(Node* node);
    // Brings awake/enabled states below a node in line with activity and enabled flags.
    void SyncLifecycle(Node* node);
    // While suspended (a prefab being assembled), lifecycle calls wait.
    void SuspendLifecycle() { ++lifecycleSuspended_; }
    void ResumeLifecycle() { --lifecycleSuspended_; }
    void AdoptRoot(std::unique_ptr<Node> node, int index);
    std::unique_ptr<Node> ReleaseRoot(Node* node);
    int RootIndex(const Node* node) const;
    void MoveRoot(Node* node, int index);
    bool IsInWorld(const Node* node) const;
    size_t ComponentCreationCounter() const { return componentCounter_; }

  private:
    void SyncNode(Node* node, bool parentActive);
    void RunUpdates();
    void CompactComponents();
    void PerformSceneLoad();

    std::vector<std::unique_ptr<Node>> roots_;
    std::vector<Component*> components_;
    std::vector<Ref<Node>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<std::function<void()>> frameHooks_;
    Time time_;
    Screen screen_;
    std::unique_ptr<tween::TweenManager> tweens_;
    std::unique_ptr<input::EventSystem> events_;
    std::vector<std::pair<std::string, SceneBuilder>> scenes_;
    std::string activeScene_;
    std::string pendingScene_;
    bool scenePending_ = false;
    uint64_t sceneLoads_ = 0;
    int lifecycleSuspended_ = 0;
    size_t componentCounter_ = 0;
    bool paused_ = false;
    bool focused_ = true;
    bool quitRequested_ = false;
    bool runInBackground_ = false;
    bool tearingDown_ = false;
};

}  // namespace engine
