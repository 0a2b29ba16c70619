/*
 * Supplies the small UI scene that the engine tests build on: a world, a screen size and one
 * scaled canvas, with helpers to place nodes and read them back in screen space.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace kelpmoor::testing {

using namespace engine;

// A world with a screen and one canvas scaled like the game's screens.
struct UiFixture {
    // With the default size the screen equals the reference resolution, so the canvas scale is 1.
    explicit UiFixture(int width = 1080, int height = 2340, float match = 0.5f) {
        world.GetScreen().SetSize(width, height);
        canvasNode = world.CreateUiNode("Canvas");
        canvas = canvasNode->AddComponent<ui::Canvas>();
        canvas->scaleMode = ui::ScaleMode::ScaleWithScreenSize;
        canvas->referenceResolution = {1080.0f, 2340.0f};
        canvas->matchWidthOrHeight = match;
    }
    // A null parent means the canvas. Anchors go first because offsets are distances from them;
    // zero offsets fill the anchored area exactly.
    Node* Panel(const std::string& name, Node* parent, Vec2 anchorMin, Vec2 anchorMax,
                Vec2 offsetMin = {0, 0}, Vec2 offsetMax = {0, 0}) {
        Node* n = world.CreateUiNode(name, parent ? parent : canvasNode);
        n->SetAnchors(anchorMin, anchorMax);
        n->SetOffsets(offsetMin, offsetMax);
        return n;
    }
    // Screen-space rectangle of a node (axis-aligned nodes only).
    Rect ScreenRect(const Node* n) const {
        Vec2 c[4];
        n->WorldCorners(c);
        // Corners 0 and 2 are opposite ones, the minimum and the maximum.
        return Rect::FromMinMax(c[0], c[2]);
    }

    World world;
    Node* canvasNode;
    ui::Canvas* canvas;
};

}  // namespace kelpmoor::testing
