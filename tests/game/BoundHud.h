#pragma once

// The authored HUD bound to the small test shelter: the fixture of the HUD's own tests.
#include <string>

#include "HudFixture.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/ui/presenters/MainHudAreas.h"
#include "runtime/RuntimeFixture.h"

namespace kelpmoor::testing {

// The authored HUD, loaded as the main scene loads it, with its presenter bound to a runtime
// over the small test shelter.
struct BoundHud {
    static constexpr float kStep = 1.0f / 60.0f;
    Shelter shelter;
    engine::World world;
    engine::Node* hud = nullptr;
    ui::presenters::MainHudPresenter* presenter = nullptr;

    BoundHud() {
        hud = LoadHud(world);
        presenter = hud->GetComponent<ui::presenters::MainHudPresenter>();
    }
    void Bind() {
        shelter.Build();
        presenter->Bind(shelter.rt());
    }
    void Frames(int count, float dt = kStep) {
        for (int i = 0; i < count; ++i) {
            world.Step(dt);
            presenter->Refresh();
        }
    }
    engine::ui::Text* TextAt(const std::string& path) const {
        return engine::ui::FindWidgetComponent<engine::ui::Text>(hud, path);
    }
    engine::ui::Image* ImageAt(const std::string& path) const {
        return engine::ui::FindWidgetComponent<engine::ui::Image>(hud, path);
    }
    float ChipFill(int index) const {
        return ImageAt("TopBar/ResourceChip_" + std::to_string(index) + "/progressBar/Fill")
            ->fillAmount;
    }
    std::string ChipText(int index) const {
        return TextAt("TopBar/ResourceChip_" + std::to_string(index) + "/Text")->text;
    }
};

}  // namespace kelpmoor::testing
