#pragma once
// A list of listeners, like a button's click event. Listeners added by code at
// run time are not copied when the owning component is copied (Instantiate);
// persistent listeners, the ones a scene builder wires, are. A persistent
// listener bound to a target component follows the copy: its target handle is
// remapped like any Ref.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

using ListenerId = std::uint64_t;

template <class... Args>
class Event {
public:
    Event() = default;
    Event(const Event& other) : persistent_(other.persistent_), nextId_(other.nextId_) {}
    Event& operator=(const Event& other) {
        if (this != &other) {
            persistent_ = other.persistent_;
            runtime_.clear();
            nextId_ = other.nextId_;
        }
        return *this;
    }
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    ListenerId AddListener(std::function<void(Args...)> listener) {
        runtime_.push_back({nextId_, std::move(listener)});
        return nextId_++;
    }
    ListenerId AddPersistentListener(std::function<void(Args...)> listener) {
        persistent_.push_back({nextId_, Ref<Object>(), std::move(listener), nullptr});
        return nextId_++;
    }
    // Calls `call(target, args...)` while the target lives; a copy of the
    // event calls the copy of the target when the target was copied with it.
    template <class T>
    ListenerId AddPersistentListener(T& target, std::function<void(T&, Args...)> call) {
        persistent_.push_back({nextId_, Ref<Object>(static_cast<Object&>(target)), nullptr,
                               [fn = std::move(call)](Object& o, Args... args) {
                                   fn(static_cast<T&>(o), args...);
                               }});
        return nextId_++;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(runtime_, [id](const RuntimeEntry& e) { return e.id == id; });
        std::erase_if(persistent_, [id](const PersistentEntry& e) { return e.id == id; });
    }
    // Removes the run-time listeners; persistent ones stay, as wired.
    void RemoveAllListeners() { runtime_.clear(); }
    std::size_t listenerCount() const { return runtime_.size() + persistent_.size(); }
    std::size_t persistentCount() const { return persistent_.size(); }

    // Persistent listeners first, then run-time ones in the order added. A
    // listener may add or remove listeners; the call uses the list as it was.
    void Invoke(Args... args) const {
        const auto persistent = persistent_;
        const auto runtime = runtime_;
        for (const auto& p : persistent) {
            if (p.plain) {
                p.plain(args...);
            } else if (Object* target = p.target.get()) {
                p.bound(*target, args...);
            }
        }
        for (const auto& r : runtime) r.fn(args...);
    }

private:
    struct RuntimeEntry {
        ListenerId id;
        std::function<void(Args...)> fn;
    };
    struct PersistentEntry {
        ListenerId id;
        Ref<Object> target;
        std::function<void(Args...)> plain;
        std::function<void(Object&, Args...)> bound;
    };
    std::vector<PersistentEntry> persistent_;
    std::vector<RuntimeEntry> runtime_;
    ListenerId nextId_ = 1;
};

}  // namespace engine
