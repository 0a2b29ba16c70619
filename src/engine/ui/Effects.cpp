/*
 * Lists the shadow's fields for a visitor; Outline inherits the same set.
 */
#include "engine/ui/Effects.h"

namespace engine::ui {

void Shadow::VisitFields(FieldVisitor& v) {
    v.Field("effectColor", effectColor);
    v.Field("effectDistance", effectDistance);
    v.Field("useGraphicAlpha", useGraphicAlpha);
}

}  // namespace engine::ui
