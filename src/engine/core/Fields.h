#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Node;
class Sprite;

// Picks the object a reference field points at once the referenced node is known: the node
// itself, or its component of the field's type.
using RefPicker = Object* (*)(Node*);

// Components list their data fields through a visitor, in declaration order. The same listing
// reads prefabs, writes them and copies subtrees, so a field exists in one place only.
class FieldVisitor {
  public:
    virtual ~FieldVisitor() = default;
    virtual void Field(const char* name, bool& value) = 0;
    virtual void Field(const char* name, int32_t& value) = 0;
    virtual void Field(const char* name, float& value) = 0;
    virtual void Field(const char* name, std::string& value) = 0;
    virtual void Field(const char* name, Vec2& value) = 0;
    virtual void Field(const char* name, Vec3& value) = 0;
    virtual void Field(const char* name, Color& value) = 0;
    virtual void Field(const char* name, std::vector<std::string>& value) = 0;
    virtual void Field(const char* name, std::shared_ptr<Sprite>& value) = 0;
    virtual void Field(const char* name, std::vector<std::shared_ptr<Sprite>>& value) = 0;
    // An enumeration stored by the names of its values.
    virtual void EnumField(const char* name, int& value, std::span<const char* const> names) = 0;
    // A reference to a node or component inside the same prefab.
    virtual void RefField(const char* name, RefBase& ref, RefPicker picker) = 0;
};

template <typename T>
Object* PickRef(Node* node);

// Typed conveniences over the visitor's primitive forms.
template <typename E>
void VisitEnum(FieldVisitor& v, const char* name, E& value, std::span<const char* const> names) {
    int raw = static_cast<int>(value);
    v.EnumField(name, raw, names);
    value = static_cast<E>(raw);
}

}  // namespace engine
