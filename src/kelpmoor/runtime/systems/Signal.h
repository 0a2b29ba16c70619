#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace kelpmoor::runtime::systems {

// A small multicast event. Handlers run synchronously, in subscription order, on the thread
// that raises (the main thread). Subscribe returns a handle that unsubscribes when dropped, so
// a listener that goes away can never be called again; subscribing and unsubscribing may happen
// from any thread, and a handle may outlive the signal.
template <typename... Args>
class Signal {
    struct Slot {
        std::function<void(Args...)> handler;
        bool alive = true;
    };
    struct Core {
        std::mutex mutex;
        std::vector<std::shared_ptr<Slot>> slots;
    };

  public:
    class Subscription {
      public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept
            : core_(std::move(other.core_)), slot_(std::move(other.slot_)) {}
        Subscription& operator=(Subscription&& other) noexcept {
            if (this != &other) {
                Reset();
                core_ = std::move(other.core_);
                slot_ = std::move(other.slot_);
            }
            return *this;
        }
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { Reset(); }

        // Unsubscribes now; a handler already being called finishes, later raises skip it.
        void Reset() {
            std::shared_ptr<Core> core = core_.lock();
            if (core && slot_) {
                std::lock_guard lock(core->mutex);
                slot_->alive = false;
                std::erase(core->slots, slot_);
            }
            core_.reset();
            slot_.reset();
        }
        bool IsActive() const { return slot_ != nullptr && !core_.expired(); }

      private:
        friend class Signal;
        Subscription(std::weak_ptr<Core> core, std::shared_ptr<Slot> slot)
            : core_(std::move(core)), slot_(std::move(slot)) {}

        std::weak_ptr<Core> core_;
        std::shared_ptr<Slot> slot_;
    };

    Signal() : core_(std::make_shared<Core>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Subscription Subscribe(std::function<void(Args...)> handler) {
        auto slot = std::make_shared<Slot>();
        slot->handler = std::move(handler);
        std::lock_guard lock(core_->mutex);
        core_->slots.push_back(slot);
        return Subscription(core_, std::move(slot));
    }

    bool HasSubscribers() const {
        std::lock_guard lock(core_->mutex);
        return !core_->slots.empty();
    }

    // Handlers may subscribe or unsubscribe while the signal runs: the list is copied first, and
    // a handler dropped meanwhile is skipped. Nothing is copied when nobody listens.
    void Raise(Args... args) const {
        std::vector<std::shared_ptr<Slot>> snapshot;
        {
            std::lock_guard lock(core_->mutex);
            if (core_->slots.empty()) {
                return;
            }
            snapshot = core_->slots;
        }
        for (const auto& slot : snapshot) {
            bool alive;
            {
                std::lock_guard lock(core_->mutex);
                alive = slot->alive;
            }
            if (alive && slot->handler) {
                slot->handler(args...);
            }
        }
    }

  private:
    std::shared_ptr<Core> core_;
};

}  // namespace kelpmoor::runtime::systems
