#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Node;

// Base of everything a weak reference can point at (nodes and components). A destroyed object
// reads as empty through every Ref that pointed at it, so views may keep references to widgets
// that a later frame destroys.
class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t InstanceId() const { return id_; }
    std::weak_ptr<char> Liveness() const { return alive_; }
    // The node an object belongs to: itself for a node, the owner for a component.
    virtual Node* OwnerNode() = 0;

  private:
    std::shared_ptr<char> alive_;
    uint64_t id_;
};

// Non-owning, type-erased reference; empty once the object is destroyed.
class RefBase {
  public:
    RefBase() = default;
    explicit RefBase(Object* object) { Reset(object); }

    Object* GetObject() const { return alive_.expired() ? nullptr : object_; }
    void Reset(Object* object = nullptr) {
        object_ = object;
        alive_ = object ? object->Liveness() : std::weak_ptr<char>{};
    }
    explicit operator bool() const { return GetObject() != nullptr; }

  private:
    Object* object_ = nullptr;
    std::weak_ptr<char> alive_;
};

template <typename T>
class Ref : public RefBase {
  public:
    Ref() = default;
    Ref(T* object) : RefBase(object) {}  // NOLINT: implicit like a pointer
    Ref& operator=(T* object) {
        Reset(object);
        return *this;
    }

    T* Get() const { return static_cast<T*>(GetObject()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
};

}  // namespace engine
