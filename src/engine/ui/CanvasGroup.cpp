/*
 * Combines the enabled groups on a node and its ancestors into one opacity or flag, walking up the
 * parents anew on each call.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Node.h"

namespace engine::ui {

void CanvasGroup::VisitFields(FieldVisitor& v) {
    v.Field("alpha", alpha);
    v.Field("interactable", interactable);
    v.Field("blocksRaycasts", blocksRaycasts);
    v.Field("ignoreParentGroups", ignoreParentGroups);
}

namespace {
template <typename F>
void ForGroups(const Node* node, F&& f) {
    for (const Node* n = node; n; n = n->Parent()) {
        bool stop = false;
        for (auto* group : n->GetComponents<CanvasGroup>()) {
            if (group->Enabled()) {
                f(*group);
                // Only noted here: the node's remaining groups still count, and the walk ends
                // before its parent.
                stop = stop || group->ignoreParentGroups;
            }
        }
        if (stop) {
            return;
        }
    }
}
}  // namespace

float CanvasGroup::AlphaAt(const Node* node) {
    // Without groups the node is fully opaque; two groups at 0.5 give 0.25.
    float a = 1.0f;
    ForGroups(node, [&](const CanvasGroup& g) { a *= g.alpha; });
    return a;
}

bool CanvasGroup::InteractableAt(const Node* node) {
    bool on = true;
    ForGroups(node, [&](const CanvasGroup& g) { on = on && g.interactable; });
    return on;
}

bool CanvasGroup::BlocksRaycastsAt(const Node* node) {
    bool on = true;
    ForGroups(node, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
    return on;
}

}  // namespace engine::ui
