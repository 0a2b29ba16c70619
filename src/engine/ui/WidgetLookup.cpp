/*
 * Finds widgets by name in a node tree and prepares buttons for use. FindWidget tries the exact
 * path, then the root's own name, then the levels below through FindBelow. Null roots, nodes and
 * buttons are tolerated throughout.
 */
#include "engine/ui/WidgetLookup.h"

#include <utility>

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

// Does not descend; of children sharing a name, the first in child order wins.
Node* FindChild(Node* root, std::string_view name) {
    if (!root || name.empty()) {
        return nullptr;
    }
    for (size_t i = 0; i < root->ChildCount(); ++i) {
        if (root->Child(i)->Name() == name) {
            return root->Child(i);
        }
    }
    return nullptr;
}

Node* FindBelow(Node* root, std::string_view name) {
    // A single name: the node's own search looks at its children first, then level by level.
    if (!root || name.empty() || name.find('/') != std::string_view::npos) {
        return nullptr;
    }
    return root->Find(name);
}

Node* FindWidget(Node* root, std::string_view nameOrPath) {
    if (!root || nameOrPath.empty()) {
        return nullptr;
    }
    if (Node* byPath = root->FindPath(nameOrPath)) {
        return byPath;
    }
    // "TopBar/HpBar" leaves "HpBar"; a name without a slash is used whole.
    const size_t slash = nameOrPath.find_last_of('/');
    const std::string_view last =
        slash == std::string_view::npos ? nameOrPath : nameOrPath.substr(slash + 1);
    // Checked here because FindBelow leaves the root out.
    if (root->Name() == last) {
        return root;
    }
    return FindBelow(root, last);
}

void BindClick(Button* button, std::function<void()> handler) {
    if (!button) {
        return;
    }
    button->onClick.RemoveAllListeners();
    // Calling an empty std::function throws, so an empty handler is never added.
    if (handler) {
        button->onClick.AddListener(std::move(handler));
    }
}

Button* EnsureTintButton(Node* node) {
    if (!node) {
        return nullptr;
    }
    auto* button = node->GetComponent<Button>();
    if (!button) {
        button = node->AddComponent<Button>();
    }
    // A target that is already set is kept.
    if (!button->targetGraphic) {
        button->targetGraphic = node->GetComponent<Graphic>();
    }
    // Written on every call, so authored values of these fields are replaced.
    button->transition = Transition::ColorTint;
    button->colors.normalColor = Color::White();
    button->colors.highlightedColor = Color::White();
    button->colors.selectedColor = Color::White();
    button->colors.pressedColor = Color{0.84f, 0.84f, 0.84f, 1.0f};
    return button;
}

}  // namespace engine::ui
