#include "engine/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Node.h"

namespace engine::ui {

namespace {
constexpr std::array<const char*, 3> kTypes = {"Simple", "Filled", "Sliced"};
constexpr std::array<const char*, 2> kFillMethods = {"Horizontal", "Vertical"};
}  // namespace

void Image::VisitFields(FieldVisitor& v) {
    VisitGraphicFields(v);
    v.Field("sprite", sprite);
    VisitEnum(v, "imageType", type, kTypes);  // "type" names the component
    VisitEnum(v, "fillMethod", fillMethod, kFillMethods);
    v.Field("fillOrigin", fillOrigin);
    v.Field("fillAmount", fillAmount);
    v.Field("preserveAspect", preserveAspect);
    // Only sliced images carry borders, so the prefabs of every other image stay as they were
    // (reading sets the type first, so a sliced prefab's borders are read too).
    if (type == ImageType::Sliced) {
        v.Field("sliceLeft", sliceLeft);
        v.Field("sliceBottom", sliceBottom);
        v.Field("sliceRight", sliceRight);
        v.Field("sliceTop", sliceTop);
        v.Field("sliceScale", sliceScale);
    }
}

bool Image::GetLayoutSizes(int axis, LayoutSizes& out) {
    out = {};
    if (sprite) {
        // Pictures of 100 pixels per unit measure their pixel size in canvas units.
        Vec2 size = sprite->PixelRect().Size() * (100.0f / sprite->PixelsPerUnit());
        out.preferred = axis == 0 ? size.x : size.y;
    }
    return true;
}

void Image::DrawGeometry(const Rect& nodeRect, Rect& drawRect, Rect& spriteUv) const {
    drawRect = nodeRect;
    spriteUv = Rect(0, 0, 1, 1);
    if (preserveAspect && sprite && sprite->PixelRect().width > 0 &&
        sprite->PixelRect().height > 0 && nodeRect.width > 0 && nodeRect.height > 0) {
        float spriteAspect = sprite->PixelRect().width / sprite->PixelRect().height;
        float rectAspect = nodeRect.width / nodeRect.height;
        if (spriteAspect > rectAspect) {
            float h = nodeRect.width / spriteAspect;
            drawRect =
                Rect(nodeRect.x, nodeRect.y + (nodeRect.height - h) * 0.5f, nodeRect.width, h);
        } else {
            float w = nodeRect.height * spriteAspect;
            drawRect =
                Rect(nodeRect.x + (nodeRect.width - w) * 0.5f, nodeRect.y, w, nodeRect.height);
        }
    }
    if (type == ImageType::Filled) {
        float f = Clamp01(fillAmount);
        if (fillMethod == FillMethod::Horizontal) {
            float w = drawRect.width * f;
            if (fillOrigin == 1) {
                drawRect.x += drawRect.width - w;
                spriteUv.x = 1.0f - f;
            }
            drawRect.width = w;
            spriteUv.width = f;
        } else {
            float h = drawRect.height * f;
            if (fillOrigin == 1) {
                drawRect.y += drawRect.height - h;
                spriteUv.y = 1.0f - f;
            }
            drawRect.height = h;
            spriteUv.height = f;
        }
    }
}

namespace {

// Edge sizes along one axis: `a` and `b` (canvas units) shrunk together when they do not fit.
void FitBorders(float length, float& a, float& b) {
    a = std::max(a, 0.0f);
    b = std::max(b, 0.0f);
    if (a + b > length && a + b > 0.0f) {
        const float k = std::max(length, 0.0f) / (a + b);
        a *= k;
        b *= k;
    }
}

}  // namespace

bool Image::SliceGrid(const Rect& nodeRect, Grid& grid) const {
    const Rect* pixels = sprite ? &sprite->PixelRect() : nullptr;
    if (type != ImageType::Sliced || !pixels || pixels->width <= 0 || pixels->height <= 0) {
        return false;
    }
    // Borders in sprite pixels, clamped to the picture, then in canvas units.
    const float scale = std::max(sliceScale, 0.0f);
    const float l = std::clamp(sliceLeft, 0.0f, pixels->width);
    const float r = std::clamp(sliceRight, 0.0f, pixels->width - l);
    const float b = std::clamp(sliceBottom, 0.0f, pixels->height);
    const float t = std::clamp(sliceTop, 0.0f, pixels->height - b);
    float dl = l * scale, dr = r * scale, db = b * scale, dt = t * scale;
    FitBorders(nodeRect.width, dl, dr);
    FitBorders(nodeRect.height, db, dt);
    grid.xs = {nodeRect.x, nodeRect.x + dl, nodeRect.x + nodeRect.width - dr,
               nodeRect.x + nodeRect.width};
    grid.ys = {nodeRect.y, nodeRect.y + db, nodeRect.y + nodeRect.height - dt,
               nodeRect.y + nodeRect.height};
    grid.us = {0.0f, l / pixels->width, 1.0f - r / pixels->width, 1.0f};
    grid.vs = {0.0f, b / pixels->height, 1.0f - t / pixels->height, 1.0f};
    return true;
}

int Image::GridPatches(const Grid& grid, std::array<Patch, 9>& out) {
    int n = 0;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const float w = grid.xs[col + 1] - grid.xs[col];
            const float h = grid.ys[row + 1] - grid.ys[row];
            const float uw = grid.us[col + 1] - grid.us[col];
            const float vh = grid.vs[row + 1] - grid.vs[row];
            if (w <= 0.0f || h <= 0.0f || uw <= 0.0f || vh <= 0.0f) {
                continue;
            }
            out[n++] = {Rect(grid.xs[col], grid.ys[row], w, h),
                        Rect(grid.us[col], grid.vs[row], uw, vh)};
        }
    }
    return n;
}

int Image::Patches(const Rect& nodeRect, std::array<Patch, 9>& out) const {
    Grid grid;
    if (!SliceGrid(nodeRect, grid)) {
        DrawGeometry(nodeRect, out[0].draw, out[0].uv);
        return 1;
    }
    return GridPatches(grid, out);
}

int Image::ScreenPatches(const Rect& nodeRect, const Affine& toScreen,
                         std::array<Patch, 9>& out) const {
    const bool keepsAxes =
        toScreen.b == 0.0f && toScreen.c == 0.0f && toScreen.a > 0.0f && toScreen.d > 0.0f;
    Grid grid;
    // A single patch meets no neighbour: it is drawn as any picture is.
    if (!keepsAxes || !SliceGrid(nodeRect, grid) || GridPatches(grid, out) <= 1) {
        return -1;
    }
    // A pixel belongs to the patch its centre lies in, as the translucent fills decide; edges
    // only ever move right or up, so the grid stays in order.
    for (float& x : grid.xs) {
        x = std::ceil(toScreen.a * x + toScreen.tx - 0.5f);
    }
    for (float& y : grid.ys) {
        y = std::ceil(toScreen.d * y + toScreen.ty - 0.5f);
    }
    return GridPatches(grid, out);
}

void Image::SetNativeSize() {
    if (!sprite) {
        return;
    }
    GetNode()->SetSizeDelta(sprite->PixelRect().Size() * (100.0f / sprite->PixelsPerUnit()));
}

}  // namespace engine::ui
