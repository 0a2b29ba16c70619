#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {
class Node;
class World;
}  // namespace engine

namespace engine::prefab {

using Json = nlohmann::ordered_json;

// A prefab is a JSON node tree:
//   {"name": "Panel", "active": true,
//    "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
//             "offsetMin": [0, 0], "offsetMax": [0, 0]},        (UI nodes; or "anchoredPosition"
//                                                               and "sizeDelta" in place of
//                                                               offsets)
//    "position": [x, y, z], "rotation": degrees, "scale": [x, y, z],
//    "components": [{"type": "Image", "enabled": true, "color": [1, 1, 1, 1], ...}],
//    "children": [...]}
// Missing rect values take the defaults (anchors and pivot at the centre, zero offsets).
// A field that references a node or component holds its path from the prefab root ("." is the
// root itself; "#2" picks a child by index where names repeat).

// Writes a subtree as a prefab.
Json Write(const Node& root);
bool Save(const Node& root, const std::filesystem::path& file);

// Builds a copy of a prefab under a parent (nullptr: a scene root). Unknown component types,
// fields of the wrong JSON type and references to missing nodes are skipped, each with one log
// line naming the prefab, the node and the field. Returns nullptr when the JSON is no node.
Node* Instantiate(World& world, const Json& prefab, Node* parent, std::string_view prefabName);
// The prefab at a resource path ("Prefabs/…"); nullptr when it is missing or not a node tree.
Node* InstantiateResource(World& world, std::string_view path, Node* parent);
// Copies a live subtree: references inside it point into the copy, references outside keep
// pointing where they did.
Node* CloneNode(World& world, const Node& original, Node* parent);

}  // namespace engine::prefab
