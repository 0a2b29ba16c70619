#include "engine/ui/Image.h"

#include <array>

#include "engine/core/Node.h"

namespace engine::ui {

namespace {
constexpr std::array<const char*, 2> kTypes = {"Simple", "Filled"};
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

void Image::SetNativeSize() {
    if (!sprite) {
        return;
    }
    GetNode()->SetSizeDelta(sprite->PixelRect().Size() * (100.0f / sprite->PixelsPerUnit()));
}

}  // namespace engine::ui
