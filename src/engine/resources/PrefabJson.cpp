/*
 * Converts vectors and colours to JSON arrays and back, and turns a node into a path below a root
 * and that path back into a node. The vector readers go through ReadFloats and write their output
 * only once the whole value has passed its checks. PathInside and ResolvePath are a pair: a change
 * to what one writes has to be matched in what the other accepts.
 */
#include "engine/resources/PrefabJson.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/RichText.h"
#include "platform/Log.h"

namespace engine::prefab::detail {

Json ToJson(Vec2 v) {
    return Json::array({v.x, v.y});
}
Json ToJson(Vec3 v) {
    return Json::array({v.x, v.y, v.z});
}
Json ToJson(Color c) {
    return Json::array({c.r, c.g, c.b, c.a});
}

// Fails at the first entry that is not a number, when earlier entries are already in `out`, so
// callers pass a scratch array with room for maxCount floats. `count` is set only on success.
bool ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, size_t& count) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            return false;
        }
        out[i] = j[i].get<float>();
    }
    count = j.size();
    return true;
}

bool ReadVec2(const Json& j, Vec2& out) {
    float f[2];
    size_t n = 0;
    if (!ReadFloats(j, f, 2, 2, n)) {
        return false;
    }
    out = {f[0], f[1]};
    return true;
}

// Two numbers are enough: [3, 4] gives (3, 4, 0).
bool ReadVec3(const Json& j, Vec3& out) {
    float f[3] = {0, 0, 0};
    size_t n = 0;
    if (!ReadFloats(j, f, 2, 3, n)) {
        return false;
    }
    out = {f[0], f[1], n == 3 ? f[2] : 0.0f};
    return true;
}

bool ReadColor(const Json& j, Color& out) {
    if (j.is_string()) {
        return ui::ParseColorText(j.get<std::string>(), out);
    }
    // Three numbers mean opaque: [1, 0, 0] gets alpha 1.
    float f[4] = {1, 1, 1, 1};
    size_t n = 0;
    if (!ReadFloats(j, f, 3, 4, n)) {
        return false;
    }
    out = {f[0], f[1], f[2], n == 4 ? f[3] : 1.0f};
    return true;
}

// Path of `target` from `root` that resolves back to it: names where they are unique along
// the way, child indices where siblings share a name.
std::optional<std::string> PathInside(const Node* root, const Node* target) {
    if (target == root) {
        return ".";
    }
    if (!target->IsDescendantOf(root)) {
        return std::nullopt;
    }
    std::vector<const Node*> chain;
    for (const Node* n = target; n != root; n = n->Parent()) {
        chain.push_back(n);
    }
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Node* n = *it;
        const Node* parent = n->Parent();
        Node* first = nullptr;
        for (size_t i = 0; i < parent->ChildCount(); ++i) {
            if (parent->Child(i)->Name() == n->Name()) {
                first = parent->Child(i);
                break;
            }
        }
        if (!path.empty()) {
            path += '/';
        }
        // ResolvePath takes the first child with a matching name, so a name will do only if this
        // node is that child. Two siblings called "Row" at indices 0 and 1 become "Row" and "#1".
        // Names that are empty, are ".", start with '#' or contain '/' could be parsed as
        // something else, so they go by index too.
        bool nameSafe = first == n && !n->Name().empty() && n->Name()[0] != '#' &&
                        n->Name() != "." && n->Name().find('/') == std::string::npos;
        path += nameSafe ? n->Name() : "#" + std::to_string(n->SiblingIndex());
    }
    return path;
}

Node* ResolvePath(Node* root, std::string_view path) {
    if (path.empty() || path == ".") {
        return root;
    }
    Node* current = root;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") {
            continue;
        }
        Node* next = nullptr;
        if (part[0] == '#') {
            size_t index = 0;
            auto [p, ec] = std::from_chars(part.data() + 1, part.data() + part.size(), index);
            // The digits must fill the whole part: "#2" asks for child 2, while "#2x" is looked up
            // as a name below.
            if (ec == std::errc() && p == part.data() + part.size()) {
                next = current->Child(index);
            }
        }
        if (!next) {
            for (size_t i = 0; i < current->ChildCount(); ++i) {
                if (current->Child(i)->Name() == part) {
                    next = current->Child(i);
                    break;
                }
            }
        }
        // A step without a match leaves null here, which ends the loop and becomes the result.
        current = next;
    }
    return current;
}

}  // namespace engine::prefab::detail
