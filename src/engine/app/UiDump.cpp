/*
 * Turns the world's node trees into a flat JSON list and finds or taps a node by the end of its
 * path. DumpUi and FindActiveNodeByPathSuffix both walk depth first from the roots and build paths
 * the same way, so a path read from a dump can be used as a search suffix. ScreenRectFromTop
 * serves the dump and TapNode alike, giving top-left based rectangles while corners, camera points
 * and pointer events count from the bottom. Nothing is cached here: results reflect the layout at
 * the time of the call, and only TapNode rebuilds it first.
 */
#include "engine/app/UiDump.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/input/EventSystem.h"
#include "engine/sprites/Camera.h"
#include "engine/sprites/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine::app {

namespace {

using Json = nlohmann::ordered_json;

// The float as written in shortest form, so 0.3f reads 0.3 and not 0.30000001192092896.
double Plain(float value) {
    // JSON has no notation for NaN or infinity, so these become 0 and the value stays a number.
    if (!std::isfinite(value)) {
        return 0.0;
    }
    // Widening the float directly would keep its binary error; going through its shortest decimal
    // text yields the double nearest to that text.
    return std::strtod(fmt::format("{}", value).c_str(), nullptr);
}

// Pixels to a hundredth: enough to compare layouts, short to read.
double Pixels(float value) {
    // 12.3456 becomes 1234.56, rounds to 1235 and is written as 12.35.
    return Plain(std::round(value * 100.0f) / 100.0f);
}

// Needs at least one point, as the first seeds both extremes. The points may come in any order,
// and a rotated shape gets its enclosing upright box.
Rect BoundsOf(const Vec2* points, size_t count) {
    Vec2 lo = points[0];
    Vec2 hi = points[0];
    for (size_t i = 1; i < count; ++i) {
        lo = {std::min(lo.x, points[i].x), std::min(lo.y, points[i].y)};
        hi = {std::max(hi.x, points[i].x), std::max(hi.y, points[i].y)};
    }
    return Rect::FromMinMax(lo, hi);
}

// The pixel size a text is drawn at: the smallest size of its laid-out pieces (best fit and
// rich-text size tags included), else its own size at the node's pixel density.
double DrawnFontPixels(const Node& node, const ui::Text& text) {
    const Rect rect = node.GetRect();
    // Pixels per canvas unit, measured as the renderer measures it.
    const float ppu = node.LocalToWorld().ApplyVector({0, 1}).Length();
    if (ppu <= 0.0f) {
        return 0.0;
    }
    // The same inputs the renderer lays it out with, so this reuses the cached layout.
    const ui::TextLayoutResult& layout = const_cast<ui::Text&>(text).LayoutFor(ppu, rect.Size());
    // Zero means no sized piece has been found yet, so the first one is taken whatever its size.
    int smallest = 0;
    for (const ui::TextPiece& piece : layout.pieces) {
        if (piece.font.size > 0 && (smallest == 0 || piece.font.size < smallest)) {
            smallest = piece.font.size;
        }
    }
    if (smallest > 0) {
        return smallest;
    }
    // Reached when no piece has a size. A layout size of 20 at 1.5 pixels per unit gives 30.
    return Pixels(layout.fontSize * ppu);
}

std::string SpriteName(const Sprite& sprite) {
    return sprite.Name().empty() ? sprite.ResourcePath() : sprite.Name();
}

void DumpNode(const World& world, const Node& node, const std::string& parentPath,
              bool parentActive, Json& out) {
    // Returning here drops the whole subtree, not just this node.
    if (node.IsDestroyPending()) {
        return;
    }
    const std::string path = parentPath.empty() ? node.Name() : parentPath + "/" + node.Name();
    const bool active = parentActive && node.ActiveSelf();
    const Rect r = ScreenRectFromTop(world, node);
    Json j;
    // The ordered JSON type keeps keys in insertion order, so the order of these assignments is
    // the order in the output.
    j["path"] = path;
    j["active"] = active;
    j["rect"] = Json::array({Pixels(r.x), Pixels(r.y), Pixels(r.width), Pixels(r.height)});
    if (const auto* text = node.GetComponent<ui::Text>()) {
        j["text"] = text->text;
        j["fontPx"] = DrawnFontPixels(node, *text);
    }
    const auto* image = node.GetComponent<ui::Image>();
    if (image && image->type == ui::ImageType::Filled) {
        j["fill"] = Plain(image->fillAmount);
    }
    if (const auto* control = node.GetComponent<ui::Selectable>()) {
        j["interactable"] = control->IsInteractable();
    }
    // An Image with a picture wins; one without a picture still lets a SpriteRenderer on the same
    // node supply the name.
    if (image && image->sprite) {
        j["sprite"] = SpriteName(*image->sprite);
    } else if (const auto* renderer = node.GetComponent<sprites::SpriteRenderer>();
               renderer && renderer->sprite) {
        j["sprite"] = SpriteName(*renderer->sprite);
    }
    // Appended before the recursion so that a parent precedes its children in the shared array.
    out.push_back(std::move(j));
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        DumpNode(world, *node.Child(i), path, active, out);
    }
}

bool EndsWithAtBoundary(std::string_view path, std::string_view suffix) {
    if (suffix.size() > path.size() || path.substr(path.size() - suffix.size()) != suffix) {
        return false;
    }
    // The order of these tests matters: equal lengths are settled first, so the index in the last
    // one cannot wrap below zero. front() needs a non-empty suffix, which
    // FindActiveNodeByPathSuffix ensures.
    return suffix.size() == path.size() || suffix.front() == '/' ||
           path[path.size() - suffix.size() - 1] == '/';
}

Node* FindBelow(Node& node, const std::string& parentPath, std::string_view suffix) {
    // Checking only the node's own flag is enough, since the walk never descends past an inactive
    // parent.
    if (node.IsDestroyPending() || !node.ActiveSelf()) {
        return nullptr;
    }
    const std::string path = parentPath.empty() ? node.Name() : parentPath + "/" + node.Name();
    if (EndsWithAtBoundary(path, suffix)) {
        return &node;
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        if (Node* found = FindBelow(*node.Child(i), path, suffix)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

Rect ScreenRectFromTop(const World& world, const Node& node) {
    const float screenHeight = static_cast<float>(world.GetScreen().height);
    Rect bottomUp;
    if (node.IsUi()) {
        Vec2 corners[4];
        node.WorldCorners(corners);
        bottomUp = BoundsOf(corners, 4);
    } else {
        const sprites::Camera* camera = world.MainCamera();
        const auto* renderer = node.GetComponent<sprites::SpriteRenderer>();
        const Vec3 p = node.WorldPosition();
        // With no camera there is no projection, so the world position is reported unconverted.
        if (!camera) {
            bottomUp = Rect(p.x, p.y, 0, 0);
        } else if (renderer && renderer->sprite) {
            const Rect b = renderer->Bounds();
            const Vec2 corners[2] = {camera->WorldToScreenPoint(b.Min()),
                                     camera->WorldToScreenPoint(b.Max())};
            bottomUp = BoundsOf(corners, 2);
        } else {
            const Vec2 s = camera->WorldToScreenPoint({p.x, p.y});
            bottomUp = Rect(s.x, s.y, 0, 0);
        }
    }
    // Flips the vertical axis and moves the origin to the top edge: on a 1000-pixel-high screen, y
    // 100 with height 50 becomes 850.
    return Rect(bottomUp.x, screenHeight - bottomUp.y - bottomUp.height, bottomUp.width,
                bottomUp.height);
}

Json DumpUi(const World& world) {
    Json doc;
    doc["size"] = Json::array({world.GetScreen().width, world.GetScreen().height});
    Json nodes = Json::array();
    for (const Node* root : world.Roots()) {
        DumpNode(world, *root, "", true, nodes);
    }
    doc["nodes"] = std::move(nodes);
    return doc;
}

Node* FindActiveNodeByPathSuffix(const World& world, std::string_view suffix) {
    if (suffix.empty()) {
        return nullptr;
    }
    for (Node* root : world.Roots()) {
        if (Node* found = FindBelow(*root, "", suffix)) {
            return found;
        }
    }
    return nullptr;
}

bool TapNode(World& world, std::string_view suffix) {
    world.RebuildLayoutNow();
    Node* node = FindActiveNodeByPathSuffix(world, suffix);
    if (!node) {
        return false;
    }
    const Vec2 centre = ScreenRectFromTop(world, *node).Center();
    // Undoes the flip, because pointer events take y from the bottom.
    const Vec2 point{centre.x, static_cast<float>(world.GetScreen().height) - centre.y};
    world.Events().PointerDown(0, point);
    world.Events().PointerUp(0, point);
    return true;
}

}  // namespace engine::app
