#pragma once

// Shared by the prefab reader and writer; not part of the engine's interface.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/resources/Prefab.h"

namespace engine {
class Sprite;
class Texture;
}  // namespace engine

namespace engine::prefab::detail {

// Objects a copy shares with its original without being able to name them by path.
struct Externals {
    std::vector<RefBase> refs;
    std::vector<std::shared_ptr<Sprite>> sprites;
    std::vector<std::shared_ptr<Texture>> textures;
};

Json ToJson(Vec2 v);
Json ToJson(Vec3 v);
Json ToJson(Color c);
bool ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, size_t& count);
bool ReadVec2(const Json& j, Vec2& out);
bool ReadVec3(const Json& j, Vec3& out);
bool ReadColor(const Json& j, Color& out);
// Path of `target` from `root` that resolves back to it: names where they are unique along
// the way, child indices ("#2") where siblings share a name.
std::optional<std::string> PathInside(const Node* root, const Node* target);
Node* ResolvePath(Node* root, std::string_view path);
// A subtree as prefab JSON; with externals, references leaving the subtree are kept by index.
Json WriteNode(const Node& node, const Node& root, Externals* externals);

}  // namespace engine::prefab::detail
