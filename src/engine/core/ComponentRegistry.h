#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {

// Component types by name, so that prefabs can name them. The engine's own components are
// registered from the start; the game registers its views and presenters at start-up.
class ComponentRegistry {
  public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    static ComponentRegistry& Instance();

    template <typename T>
    void Register(std::string name) {
        factories_[std::move(name)] = [] { return std::make_unique<T>(); };
    }
    void Register(std::string name, Factory factory) {
        factories_[std::move(name)] = std::move(factory);
    }
    // nullptr for an unknown name.
    std::unique_ptr<Component> Create(std::string_view name) const;
    bool Has(std::string_view name) const { return factories_.find(name) != factories_.end(); }

  private:
    ComponentRegistry();
    std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace engine
