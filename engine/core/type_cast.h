#pragma once
// KnownCast<T>(p): dynamic_cast<T*>(p), with what it answered remembered per
// class. The scene's searches (GetComponent and the walks below it) ask
// "is this component a T?" of every component they pass, and most answers are
// no; a plain dynamic_cast pays for a walk of the class graph and a compare of
// type names for each of them. Whether a class can be seen as a T never
// changes, so each class is asked once and a "no" afterwards costs a lookup.
// A "yes" is then a static cast where one lands where dynamic_cast did for the
// class's first object (a class holds the base it is cast from once: nothing
// inherits the engine's Object or Component twice), and dynamic_cast
// otherwise (a cross-cast to a second base, a way through a virtual base).

#include <array>
#include <atomic>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

namespace engine {

template <class T, class From>
T* KnownCast(From* from) {
    static_assert(std::is_polymorphic_v<From>);
    if (!from) return nullptr;
    if constexpr (std::is_base_of_v<T, From>) {
        return from;
    } else {
        enum Answer : std::uintptr_t { No, Static, Dynamic };
        // A few recent answers sit in front of the table, each in a slot
        // picked by the class's address: a walk of the scene meets the same
        // handful of classes over and over. A slot holds the class and its
        // answer in one word (a type_info is aligned, so its low bits are
        // free), written and read whole, so threads may share the slots.
        static std::array<std::atomic<std::uintptr_t>, 32> recent{};
        const std::type_info* type = &typeid(*from);
        const auto key = reinterpret_cast<std::uintptr_t>(type);
        static_assert(alignof(std::type_info) >= 4);
        std::atomic<std::uintptr_t>& slot = recent[(key >> 3) % recent.size()];
        std::uintptr_t seen = slot.load(std::memory_order_relaxed);
        if ((seen & ~std::uintptr_t{3}) != key) {
            // One table per thread: a lookup never races with another thread's first answer.
            thread_local std::unordered_map<const std::type_info*, Answer> known;
            auto found = known.find(type);
            if (found == known.end()) {
                Answer answer = No;
                if (T* cast = dynamic_cast<T*>(from)) {
                    answer = Dynamic;
                    if constexpr (requires(From* p) { static_cast<T*>(p); }) {
                        if (static_cast<T*>(from) == cast) answer = Static;
                    }
                }
                found = known.emplace(type, answer).first;
            }
            seen = key | found->second;
            slot.store(seen, std::memory_order_relaxed);
        }
        switch (static_cast<Answer>(seen & 3)) {
            case No:
                return nullptr;
            case Static:
                if constexpr (requires(From* p) { static_cast<T*>(p); }) return static_cast<T*>(from);
                [[fallthrough]];
            default:
                return dynamic_cast<T*>(from);
        }
    }
}

}  // namespace engine
