/*
 * Keeps the liveness blocks through which handles learn that an object is gone, and redirects
 * handles while a tree is copied. A copied Ref passes its block through the remap, and the copy
 * later adopts the block those handles hold, which makes them resolve to it.
 */
#include "engine/core/object.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/render/render_list.h"

namespace engine {

Object::Object() : life_(std::make_shared<LifeBlock>(LifeBlock{this})) {}

Object::Object(const Object&) : life_(std::make_shared<LifeBlock>(LifeBlock{this})) {}

Object::~Object() { KillLife(); }

void Object::AdoptLife(std::shared_ptr<LifeBlock> block) {
    // The block made at construction is cleared first, so a handle already taken from it reads
    // none. The new block must not be null.
    KillLife();
    life_ = std::move(block);
    life_->object = this;
}

void Object::KillLife() {
    // The block is cleared only while it still names this object, so a second call does nothing.
    if (life_ && life_->object == this) life_->object = nullptr;
}

namespace detail {

namespace {
thread_local const std::unordered_map<const LifeBlock*, std::shared_ptr<LifeBlock>>* activeRemap = nullptr;
thread_local const std::function<bool(const Object&)>* activeLeftOut = nullptr;
}

std::shared_ptr<LifeBlock> RemapLife(const std::shared_ptr<LifeBlock>& source) {
    if (!activeRemap || !source) return source;
    const auto found = activeRemap->find(source.get());
    if (found != activeRemap->end()) return found->second;
    // A target the copy left out has no copy to point at.
    if (activeLeftOut && source->object && (*activeLeftOut)(*source->object)) return std::make_shared<LifeBlock>();
    // A target outside the copied tree stays shared with the original.
    return source;
}

void SetActiveRemap(const std::unordered_map<const LifeBlock*, std::shared_ptr<LifeBlock>>* remap,
                    const std::function<bool(const Object&)>* leftOut) {
    activeRemap = remap;
    activeLeftOut = leftOut;
}

void NoneDereferenced(const char* typeName) {
    Log::Error(std::string("A none reference to ") + typeName + " was dereferenced");
    std::abort();
}

}  // namespace detail

std::uint64_t NextResourceId() {
    static std::uint64_t next = 0;
    // Ids start at 1, so 0 is not handed out.
    return ++next;
}

}  // namespace engine
