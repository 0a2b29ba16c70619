/*
 * Fills a map from type name to factory with the engine's own components when Instance is first
 * called, and creates components from it by name. Later Register calls add to the same map, where
 * a repeated name replaces the earlier factory. The caller owns what Create returns.
 */
#include "engine/core/ComponentRegistry.h"

#include "engine/sprites/Camera.h"
#include "engine/sprites/ParticleEmitter.h"
#include "engine/sprites/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

// Prefabs refer to these strings, so changing one breaks the prefabs that use it.
ComponentRegistry::ComponentRegistry() {
    Register<ui::Canvas>("Canvas");
    Register<ui::Image>("Image");
    Register<ui::Text>("Text");
    Register<ui::Shadow>("Shadow");
    Register<ui::Outline>("Outline");
    Register<ui::Button>("Button");
    Register<ui::Toggle>("Toggle");
    Register<ui::ToggleGroup>("ToggleGroup");
    Register<ui::Slider>("Slider");
    Register<ui::ScrollRect>("ScrollRect");
    Register<ui::HorizontalLayoutGroup>("HorizontalLayoutGroup");
    Register<ui::VerticalLayoutGroup>("VerticalLayoutGroup");
    Register<ui::GridLayoutGroup>("GridLayoutGroup");
    Register<ui::LayoutElement>("LayoutElement");
    Register<ui::ContentSizeFitter>("ContentSizeFitter");
    Register<ui::AspectRatioFitter>("AspectRatioFitter");
    Register<ui::CanvasGroup>("CanvasGroup");
    Register<ui::RectClip>("RectClip");
    Register<sprites::SpriteRenderer>("SpriteRenderer");
    Register<sprites::Camera>("Camera");
    Register<sprites::ParticleEmitter>("ParticleEmitter");
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
    // The map's std::less<> lets it compare a string_view directly, without building a std::string
    // for the lookup.
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second();
}

}  // namespace engine
