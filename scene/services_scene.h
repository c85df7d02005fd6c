#pragma once
// Builds the services facade before the game scene: the template "PDManager"
// (the facade, the statistics store, sound, vibration, translations, analytics,
// attribution, the ad network, advertising and the consent screen) and the
// bootstrapper that instantiates it once. The facade lives on a root object of
// its own that the game scene never replaces, so it outlives the game scene.

#include <filesystem>
#include <memory>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace engine {
class Resources;
class World;
}  // namespace engine

namespace Pendra::GameUtils {

class PDManager;

struct ServicesSetup {
    std::shared_ptr<engine::Resources> resources;
    // Where analytics.jsonl goes; empty: analytics is kept in the trace only.
    std::filesystem::path profileFolder;
};

// The facade's template, as an editor would author it.
engine::Ref<engine::SceneObject> BuildPDManagerTemplate(engine::World& world, const ServicesSetup& setup);

class PDBootstrapper {
public:
    // Instantiates the facade from its template (built once per world) unless
    // one is live already; returns the live facade.
    static PDManager* ExecutePDManager(engine::World& world, const ServicesSetup& setup);
};

}  // namespace Pendra::GameUtils
