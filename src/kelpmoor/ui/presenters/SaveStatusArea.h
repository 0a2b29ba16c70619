#pragma once

#include "engine/core/Object.h"

namespace engine {
class Node;
}

namespace kelpmoor::ui::presenters {

class HudContext;

// What the HUD says about the save: a small, lasting marker while saving fails (gone at the
// first save that works), and the save's one-time notices (a backup loaded) as feedback.
class SaveStatusArea {
  public:
    static constexpr const char* MarkerName = "SaveFailedMarker";
    static constexpr const char* MarkerText = "存档未保存";

    explicit SaveStatusArea(HudContext& hud) : hud_(hud) {}

    void RefreshSaveStatus();
    bool MarkerVisible() const;

  private:
    engine::Node* EnsureMarker();

    HudContext& hud_;
    engine::Ref<engine::Node> marker_;
};

}  // namespace kelpmoor::ui::presenters
