/*
 * Visits the authored fields only; tint and draw alpha stay out.
 */
#include "engine/ui/Graphic.h"

namespace engine::ui {

void Graphic::VisitGraphicFields(FieldVisitor& v) {
    v.Field("color", color);
    v.Field("raycastTarget", raycastTarget);
}

}  // namespace engine::ui
