#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Screen.h"

namespace kelpmoor::ui::views {

// Keeps its rectangle inside the screen's safe area (clear of notches and rounded corners). It
// re-fits when created, when enabled, and on any frame in which the safe area, the screen size
// or the orientation changed.
class SafeAreaFitter final : public engine::Component {
  public:
    const char* TypeName() const override { return "SafeAreaFitter"; }
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    bool applyHorizontal = true;
    bool applyVertical = true;

    // The anchors that put a rectangle stretched over the whole screen onto `safeArea`.
    static void SafeAnchors(const engine::Screen& screen, bool horizontal, bool vertical,
                            engine::Vec2& anchorMin, engine::Vec2& anchorMax);

  private:
    void Apply(bool force);

    engine::Rect lastSafeArea_;
    engine::Vec2 lastScreenSize_;
    engine::ScreenOrientation lastOrientation_ = engine::ScreenOrientation::Portrait;
};

}  // namespace kelpmoor::ui::views
