#pragma once

#include <functional>
#include <string_view>

#include "engine/core/Node.h"

namespace engine::ui {

class Button;

// How authored widgets are found by name: the path from `root` first ("TopBar/HpBar"); when
// that finds nothing, a breadth-first search of the subtree, root included, for the path's
// last name. Moving a widget into another group of the tree keeps it found.
Node* FindWidget(Node* root, std::string_view nameOrPath);

template <typename T>
T* FindWidgetComponent(Node* root, std::string_view nameOrPath) {
    Node* node = FindWidget(root, nameOrPath);
    return node ? node->GetComponent<T>() : nullptr;
}

// A direct child of that name.
Node* FindChild(Node* root, std::string_view name);

// The first node of that name below `root` (the root itself excluded), nearest level first.
Node* FindBelow(Node* root, std::string_view name);

// One click listener only: every earlier listener is removed first, so binding again never
// stacks handlers; an empty handler just clears the button.
void BindClick(Button* button, std::function<void()> handler);

// The node's button, added when it has none, with the tint every HUD button uses: white at
// rest, highlighted and selected, a light grey while pressed. The disabled colour, multiplier
// and fade duration stay as authored.
Button* EnsureTintButton(Node* node);

}  // namespace engine::ui
