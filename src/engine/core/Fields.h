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
class Texture;
class FieldVisitor;

// A list of plain records seen through the visitor: each element lists its own fields. Made by
// VisitRecords from a std::vector of a type with `void VisitFields(FieldVisitor&)`.
class RecordList {
  public:
    virtual ~RecordList() = default;
    virtual size_t Size() const = 0;
    // Replaces the list by `count` default records.
    virtual void Reset(size_t count) = 0;
    virtual void VisitElement(size_t index, FieldVisitor& visitor) = 0;
};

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
    // A whole picture as a texture, by its resource path.
    virtual void Field(const char* name, std::shared_ptr<Texture>& value) = 0;
    // A list of records, each a JSON object of the record's fields.
    virtual void RecordListField(const char* name, RecordList& list) = 0;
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

template <typename T>
class RecordListOf final : public RecordList {
  public:
    explicit RecordListOf(std::vector<T>& list) : list_(list) {}
    size_t Size() const override { return list_.size(); }
    void Reset(size_t count) override {
        list_.clear();
        list_.resize(count);
    }
    void VisitElement(size_t index, FieldVisitor& visitor) override {
        list_[index].VisitFields(visitor);
    }

  private:
    std::vector<T>& list_;
};

// A list of records as one field: `struct Reward { std::string id; int32_t amount = 0;
// void VisitFields(FieldVisitor& v) { v.Field("id", id); v.Field("amount", amount); } };`
// then `VisitRecords(v, "rewards", rewards)` in the component's VisitFields. Records may hold
// any field kind, references and further record lists included.
template <typename T>
void VisitRecords(FieldVisitor& v, const char* name, std::vector<T>& list) {
    RecordListOf<T> access(list);
    v.RecordListField(name, access);
}

}  // namespace engine
