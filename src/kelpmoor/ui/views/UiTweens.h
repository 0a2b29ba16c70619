#pragma once

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace kelpmoor::ui::views {

// A tween with its ease set, ready to be appended to a sequence.
inline engine::tween::TweenPtr Eased(engine::tween::TweenPtr tween, engine::tween::Ease ease) {
    if (tween) {
        tween->SetEase(ease);
    }
    return tween;
}

}  // namespace kelpmoor::ui::views
