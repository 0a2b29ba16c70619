#pragma once

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Object.h"

namespace engine {

class Node;
class World;

// Behaviour attached to a node. Lifecycle, driven by the world: Awake once when the node is
// first active in the hierarchy → OnEnable → Start before the first Update → Update every
// frame → OnDisable → OnDestroy. A component added to an inactive node waits for activation.
class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    Node* GetNode() const { return node_; }
    World* GetWorld() const;
    Node* OwnerNode() override { return node_; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, awake and on a node that is active in the hierarchy.
    bool IsActiveAndEnabled() const { return enabledNow_; }

    // Name in the component registry; prefabs store it as "type".
    virtual const char* TypeName() const = 0;
    virtual void VisitFields(FieldVisitor&) {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // App events (sent to active and enabled components).
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    // Called right after the component is attached, before any lifecycle call; lets built-in
    // components cache themselves on the node.
    virtual void OnAttach() {}
    // Called after the node's rectangle was changed by layout or by hand.
    virtual void OnRectChanged() {}

    // Destroys only this component at the end of the frame.
    void Destroy();
    bool IsDestroyPending() const { return destroyed_; }

  private:
    friend class Node;
    friend class World;

    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledNow_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    size_t creationIndex_ = 0;
};

template <typename T>
Object* PickRef(Node* node);

}  // namespace engine
