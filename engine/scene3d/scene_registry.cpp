/*
 * Hands out one registry per world, keyed by the world's address, created empty at the first
 * request for it.
 */
#include "engine/scene3d/scene_registry.h"

#include <memory>
#include <unordered_map>

namespace engine {

SceneRegistry& SceneRegistry::For(const World& world) {
    static std::unordered_map<const World*, std::unique_ptr<SceneRegistry>> registries;
    auto& slot = registries[&world];
    if (!slot) slot = std::make_unique<SceneRegistry>();
    return *slot;
}

}  // namespace engine
