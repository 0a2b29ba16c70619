#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A UI event with listeners in the order they were added (a button's click, a toggle's change).
// Listeners added while the event runs are called from the next invocation on.
template <typename... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;

    uint64_t AddListener(Listener listener) {
        uint64_t id = nextId_++;
        listeners_.push_back({id, std::move(listener)});
        return id;
    }
    void RemoveListener(uint64_t id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        // A copy, so that a listener may remove listeners (or destroy the owner's node).
        std::vector<Entry> snapshot = listeners_;
        for (const Entry& e : snapshot) {
            if (e.listener) {
                e.listener(args...);
            }
        }
    }

  private:
    struct Entry {
        uint64_t id;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    uint64_t nextId_ = 1;
};

}  // namespace engine
