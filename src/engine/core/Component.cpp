/*
 * Passes a component's enabling, destruction and unregistering on to the World of its node.
 * Without a node or a world, SetEnabled only stores the flag and Destroy does nothing.
 */
#include "engine/core/Component.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() {
    if (node_ && node_->GetWorld()) {
        node_->GetWorld()->UnregisterComponent(this);
    }
}

World* Component::GetWorld() const {
    return node_ ? node_->GetWorld() : nullptr;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    if (node_ && node_->GetWorld()) {
        node_->GetWorld()->SyncLifecycle(node_);
    }
}

void Component::Destroy() {
    if (node_ && node_->GetWorld() && !destroyed_) {
        node_->GetWorld()->QueueDestroy(this);
    }
}

}  // namespace engine
