#pragma once
// The content folder as the booted game reads it: mesh files and the game's own
// content loaders registered, made the catalogue's default resources.

#include <filesystem>
#include <memory>

#include "engine/data/resources.h"
#include "engine/scene3d/mesh.h"
#include "progression/a_resources_manager.h"
#include "progression/content/content_factories.h"

namespace testing_support {

inline std::shared_ptr<engine::Resources> DefaultGameResources(const std::filesystem::path& content) {
    auto resources = std::make_shared<engine::Resources>(content);
    engine::RegisterMeshLoader(*resources);
    Pendra::RegisterContentFactories(*resources);
    Pendra::AResourcesManager::SetDefaultResources(resources);
    return resources;
}

}  // namespace testing_support
