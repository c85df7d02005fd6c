#pragma once
// KnownCast<T>(p): dynamic_cast<T*>(p), with what it answered remembered per
// class. The scene's searches (GetComponent and the walks below it) ask
// "is this component a T?" of every component they pass, and most answers are
// no; a plain dynamic_cast pays for a walk of the class graph and a compare of
// type names for each of them. Whether a class can be seen as a T never
// changes, so each class is asked once and a "no" afterwards costs a lookup.
// A "yes" to the exact class is a static cast; any other "yes" (T a base
// between the two) is still answered by dynamic_cast.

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
        enum Answer : unsigned char { No, Exact, Base };
        using Plain = std::remove_cv_t<From>;
        // One table per thread: a lookup never races with another thread's first answer.
        thread_local std::unordered_map<const std::type_info*, Answer> known;
        const std::type_info* type = &typeid(*from);
        auto found = known.find(type);
        if (found == known.end()) {
            Answer answer = No;
            if (dynamic_cast<T*>(from) != nullptr) {
                constexpr bool staticDown = requires(Plain* p) { static_cast<std::remove_cv_t<T>*>(p); };
                answer = staticDown && *type == typeid(std::remove_cv_t<T>) ? Exact : Base;
            }
            found = known.emplace(type, answer).first;
        }
        switch (found->second) {
            case No:
                return nullptr;
            case Exact:
                if constexpr (requires(From* p) { static_cast<T*>(p); }) return static_cast<T*>(from);
                [[fallthrough]];
            default:
                return dynamic_cast<T*>(from);
        }
    }
}

}  // namespace engine
