#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/sprites/Sprite.h"

namespace kelpmoor::ui::presenters {

// The HUD component's settings, with the defaults it is created with; the HUD asset may author
// other values.
struct MainHudSettings {
    engine::Ref<engine::Node> jobCardPrefab;
    std::vector<std::shared_ptr<engine::Sprite>> workIconAssets;
    std::vector<std::shared_ptr<engine::Sprite>> jobCardArtAssets;
    engine::Vec2 resourceGainPopupCenterOffset{0.0f, 40.0f};
    engine::Vec3 resourceGainWorldOffset{0.0f, 0.0f, 0.0f};
    float resourceGainPopupRiseDistance = 72.0f;
    float resourceGainPopupDuration = 0.9f;
    float resourceGainPopupStackOffsetY = 24.0f;
    float resourceGainPopupStackOffsetX = 18.0f;
    engine::Vec2 bottomCardSize{801.69f, 194.5f};
    float bottomCardSpacing = 10.0f;
    // Off: widgets the authored tree lacks are built in code and authored layouts adjusted.
    bool keepPrefabWidgetLayout = true;
};

}  // namespace kelpmoor::ui::presenters
