#pragma once
// The common base of scene objects and components: a liveness block that weak
// handles (Ref<T>) share, so a destroyed thing reads as none instead of
// dangling.

#include <memory>
#include <string>

namespace engine {

class Object;

// Shared by an object and every handle to it. `object` is cleared when the
// object is destroyed; the block itself outlives it as long as a handle holds it.
struct LifeBlock {
    Object* object = nullptr;
};

class Object {
public:
    Object();
    // A copy is a new object with its own liveness: handles to the original keep
    // pointing at the original.
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // True until the object has been destroyed (DestroyImmediate or the end of
    // the frame after Destroy).
    bool alive() const { return life_ && life_->object != nullptr; }
    const std::shared_ptr<LifeBlock>& life() const { return life_; }

protected:
    // Instantiate hands a copy the block that remapped handles already point to.
    void AdoptLife(std::shared_ptr<LifeBlock> block);
    // Marks the object as gone for every handle; the memory may live a little longer.
    void KillLife();

private:
    friend class World;
    std::shared_ptr<LifeBlock> life_;
};

}  // namespace engine
