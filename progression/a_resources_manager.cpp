/*
 * Chooses which resource folders a catalogue reads, puts off the release of unused assets to the
 * next update, and tells a missing file from one that failed to load. The numbered series loader
 * relies on that last answer to know where to stop.
 */
#include "progression/a_resources_manager.h"

#include <filesystem>
#include <system_error>

#include "services/pd_manager.h"

namespace Pendra {

namespace {

std::shared_ptr<engine::Resources>& DefaultResources() {
    static std::shared_ptr<engine::Resources> resources;
    return resources;
}

constexpr const char* SPRITE_SIDECAR_SUFFIX = ".sprite.json";

}  // namespace

void AResourcesManager::SetDefaultResources(std::shared_ptr<engine::Resources> folders) {
    DefaultResources() = std::move(folders);
}

// The pointer is borrowed from whichever holder supplied it, so callers use it at once and don't
// keep it.
engine::Resources* AResourcesManager::GetResources() const {
    if (resources) return resources.get();
    if (DefaultResources()) return DefaultResources().get();
    if (const GameUtils::PDManager* facade = GameUtils::PDManager::Get(); facade && facade->resources) {
        return facade->resources.get();
    }
    return nullptr;
}

void AResourcesManager::UnloadUnusedAssets() { _needUnload = true; }

// Several requests between two updates end in one release. The flag drops even when there are no
// folders, so the request is not retried.
void AResourcesManager::Update() {
    if (!_needUnload) return;
    _needUnload = false;
    if (engine::Resources* folders = GetResources()) folders->UnloadUnused();
}

// Compares names in the parent folder, since the path carries no extension. For
// "Characters/character1", "character1.json" counts but "character10.json" does not: the character
// after the stem must be a dot, with something following it.
bool AResourcesManager::HasAssetFile(const std::string& path) const {
    const engine::Resources* folders = GetResources();
    std::string reason;
    if (!folders || !engine::Resources::IsAcceptablePath(path, reason)) return false;
    const std::filesystem::path full = folders->root() / path;
    const std::string stem = full.filename().string();
    // With an error code, a folder that is missing or can't be listed ends the loop and gives
    // false instead of throwing.
    std::error_code error;
    for (std::filesystem::directory_iterator entry(full.parent_path(), error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string file = entry->path().filename().string();
        if (file.size() <= stem.size() + 1 || file.compare(0, stem.size(), stem) != 0 || file[stem.size()] != '.') {
            continue;
        }
        // A sprite's sidecar alone is not the sprite.
        if (file.substr(stem.size()) == SPRITE_SIDECAR_SUFFIX) continue;
        // Whatever stands there (a file, or a folder or link the load refused
        // and named) keeps its place in the series.
        return true;
    }
    return false;
}

void AResourcesManager::DebugLog(const std::string& message) const {
    const GameUtils::PDManager* facade = GameUtils::PDManager::Get();
    if (!facade || !facade->pdConfig.HasLog(GameUtils::PDLogCategories::GUResourceLoad)) return;
    engine::Log::Info(LOG_PREFIX + message);
}

}  // namespace Pendra
