#pragma once
// Ref<T>: a weak handle to a scene object or a component. It reads as none
// (false, get() == nullptr) once the target is destroyed, so no game code ever
// touches a dead object. Callers check before use: `->` and `*` on none log an
// error and abort the program, which is never undefined behaviour and shows the
// fault at once in tests.
//
// Reading a Ref (get, bool, ->) needs the complete type of T; holding and
// copying one does not, so headers may forward-declare the target class.
//
// While Instantiate copies a tree, a Ref that is copied re-points itself at the
// copy of its target when the target is inside the copied tree.

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "engine/core/object.h"
#include "engine/core/type_cast.h"

namespace engine {

namespace detail {
// The handle a copied Ref should hold, consulted only while Instantiate runs.
std::shared_ptr<LifeBlock> RemapLife(const std::shared_ptr<LifeBlock>& source);
[[noreturn]] void NoneDereferenced(const char* typeName);
}  // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : life_(target ? static_cast<const Object*>(target)->life() : nullptr) {}
    Ref(T& target) : life_(static_cast<const Object&>(target).life()) {}

    Ref(const Ref& other) : life_(detail::RemapLife(other.life_)) {}
    Ref(Ref&& other) noexcept : life_(std::move(other.life_)) {}
    Ref& operator=(const Ref& other) {
        if (this != &other) Assign(detail::RemapLife(other.life_));
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) Assign(std::move(other.life_));
        return *this;
    }

    // Up-casts (Ref<Derived> to Ref<Base>) are implicit.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
    Ref(const Ref<U>& other) : life_(detail::RemapLife(other.life())) {}

    T* get() const {
        Object* const object = life_ ? life_->object : nullptr;
        if (!object) return nullptr;
        if constexpr (std::is_same_v<std::remove_cv_t<T>, Object>) {
            return object;
        } else {
            if (object != seen_) {
                seen_ = object;
                cached_ = KnownCast<T>(object);
            }
            return cached_;
        }
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }

    void Reset() { Assign(nullptr); }
    const std::shared_ptr<LifeBlock>& life() const { return life_; }

    // Same target identity, alive or not, so equality agrees with the hash.
    // To ask whether a handle reads none, compare it with nullptr or test it.
    friend bool operator==(const Ref& a, const Ref& b) { return a.life_ == b.life_; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    template <class U, class V>
    friend Ref<U> RefAs(const Ref<V>& ref);
    explicit Ref(std::shared_ptr<LifeBlock> life) : life_(std::move(life)) {}

    T* Checked() const {
        T* target = get();
        if (!target) detail::NoneDereferenced(typeid(T).name());
        return target;
    }
    void Assign(std::shared_ptr<LifeBlock> life) {
        life_ = std::move(life);
        seen_ = nullptr;
        cached_ = nullptr;
    }

    std::shared_ptr<LifeBlock> life_;
    // The last target seen and its cast, so get() costs one compare.
    mutable Object* seen_ = nullptr;
    mutable T* cached_ = nullptr;
};

// Down-cast: none when the target is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& ref) {
    return Ref<U>(dynamic_cast<U*>(ref.get()));
}

// The same target seen as a U (reads none when it is not one), where T need
// not be complete: code that only activates a component's object can hold a
// handle to a class it does not know.
template <class U, class T>
Ref<U> RefAs(const Ref<T>& ref) {
    return Ref<U>(ref.life());
}

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
    // Hashes the liveness block, which never changes for a target, so a handle
    // keeps its place in a hash map after its target dies.
    std::size_t operator()(const engine::Ref<T>& ref) const noexcept {
        return std::hash<const void*>{}(ref.life().get());
    }
};
