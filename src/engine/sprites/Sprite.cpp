/*
 * Holds a cut of a shared texture and decides when two cuts show the same picture, so that
 * separately made sprite objects can still compare equal.
 */
#include "engine/sprites/Sprite.h"

#include <algorithm>

namespace engine {

// The scale is raised to at least 0.0001 because UnitSize divides by it.
Sprite::Sprite(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit,
               std::string name)
    : texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(std::max(pixelsPerUnit, 0.0001f)),
      name_(std::move(name)) {}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit,
                                            std::string name) {
    if (!texture) {
        return nullptr;
    }
    Rect rect(0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height()));
    if (name.empty()) {
        name = texture->Name();
    }
    auto sprite = std::make_shared<Sprite>(texture, rect, Vec2{0.5f, 0.5f}, pixelsPerUnit, name);
    sprite->SetResourcePath(texture->ResourcePath());
    return sprite;
}

bool Sprite::SamePicture(const Sprite& other) const {
    if (this == &other) {
        return true;
    }
    // Distinct texture objects also match by resource path, as when one picture was loaded twice.
    // Empty paths are excluded, since otherwise textures made without a path would all match each
    // other.
    const bool sameTexture = texture_ == other.texture_ ||
                             (texture_ && other.texture_ && !texture_->ResourcePath().empty() &&
                              texture_->ResourcePath() == other.texture_->ResourcePath());
    return sameTexture && rect_ == other.rect_ && pivot_.x == other.pivot_.x &&
           pivot_.y == other.pivot_.y && pixelsPerUnit_ == other.pixelsPerUnit_;
}

bool SamePicture(const std::shared_ptr<Sprite>& a, const std::shared_ptr<Sprite>& b) {
    // Settles the empty cases before dereferencing: two empty pointers match, one empty and one
    // set do not.
    if (!a || !b) {
        return !a && !b;
    }
    return a->SamePicture(*b);
}

}  // namespace engine
