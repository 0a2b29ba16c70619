#pragma once

#include "engine/core/Component.h"

namespace engine {
class Node;
}

namespace engine::ui {

// Fade group: its alpha multiplies the opacity of everything below it; `interactable` false
// disables the controls below; `blocksRaycasts` false lets touches through.
class CanvasGroup final : public Component {
  public:
    const char* TypeName() const override { return "CanvasGroup"; }
    void VisitFields(FieldVisitor& v) override;

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Stops the effect of groups further up.
    bool ignoreParentGroups = false;

    // Combined effect of the enabled groups on a node and its ancestors.
    static float AlphaAt(const Node* node);
    static bool InteractableAt(const Node* node);
    static bool BlocksRaycastsAt(const Node* node);
};

// Clips everything below its node to the node's rectangle.
class RectClip final : public Component {
  public:
    const char* TypeName() const override { return "RectClip"; }
};

}  // namespace engine::ui
