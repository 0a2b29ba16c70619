#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/sprites/Texture.h"

namespace engine {

// A picture cut from a texture: a pixel rectangle (bottom-left origin), a pivot as a fraction
// of that rectangle, and how many pixels make one scene unit.
class Sprite {
  public:
    Sprite(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot = {0.5f, 0.5f},
           float pixelsPerUnit = 100.0f, std::string name = {});
    // The whole texture, pivot at the centre.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture,
                                               float pixelsPerUnit = 100.0f, std::string name = {});

    const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
    const Rect& PixelRect() const { return rect_; }
    Vec2 Pivot() const { return pivot_; }
    float PixelsPerUnit() const { return pixelsPerUnit_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Size in scene units.
    Vec2 UnitSize() const { return rect_.Size() / pixelsPerUnit_; }
    // Path it was loaded from, relative to the resources folder (empty for made ones).
    const std::string& ResourcePath() const { return resourcePath_; }
    void SetResourcePath(std::string path) { resourcePath_ = std::move(path); }

    // The same picture: the same texture (the same object, or loaded from the same path) cut at
    // the same rectangle with the same pivot and scale. Names do not count.
    bool SamePicture(const Sprite& other) const;
    friend bool operator==(const Sprite& a, const Sprite& b) { return a.SamePicture(b); }

  private:
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    Vec2 pivot_;
    float pixelsPerUnit_;
    std::string name_;
    std::string resourcePath_;
};

// Two sprite fields show the same picture: both empty, or SamePicture. Views compare with this
// to skip redrawing a picture they already show.
bool SamePicture(const std::shared_ptr<Sprite>& a, const std::shared_ptr<Sprite>& b);

}  // namespace engine
