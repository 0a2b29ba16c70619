#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace engine {
class Node;
class World;
}  // namespace engine

namespace engine::app {

// What a screen shows, node by node, for checks from outside the process (`--dump-ui`) and for
// headless tests. The document is {"size": [W, H], "nodes": [...]} with every node of the
// world's trees in tree order (roots in order, a parent before its children):
//   {"path": "Root/Child", "active": bool, "rect": [x, y, w, h], "text": "...", "fill": 0.5,
//    "interactable": bool, "sprite": "name"}
// `active` is activity in the hierarchy; `rect` is in screen pixels from the top-left corner (a
// scene node's is its sprite's bounds through the main camera, or its position with no size);
// `text` is a Text's text as set, rich-text tags kept; `fill` the fill amount of a filled Image;
// `interactable` whether a control (button, toggle, slider) answers taps, fade groups above
// included; `sprite` the name of an Image's or SpriteRenderer's picture. Keys after `rect` are
// present only when the node has such a component. Nodes about to be destroyed are left out.
nlohmann::ordered_json DumpUi(const World& world);

// A node's rectangle in screen pixels from the top-left corner, as in a screenshot.
Rect ScreenRectFromTop(const World& world, const Node& node);

// The first node in tree order, active in the hierarchy, whose path from its root ends with
// `suffix` at a name boundary: "Bar/Fill" matches "Hud/Bar/Fill" but not "Hud/TopBar/Fill".
// nullptr when none does (or the suffix is empty).
Node* FindActiveNodeByPathSuffix(const World& world, std::string_view suffix);

// Queues a tap (press and release) at the screen centre of FindActiveNodeByPathSuffix's node,
// with the layout rebuilt first so the centre is where this frame draws it; the frame that
// follows delivers it. False, queuing nothing, when no node matches.
bool TapNode(World& world, std::string_view suffix);

}  // namespace engine::app
