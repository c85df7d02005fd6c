#pragma once
// The one place where the game's scene plugs into the program: BuildScene
// fills the world and says how a frame's picture is made.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "app/options.h"
#include "core/difficulty.h"
#include "engine/core/world.h"
#include "engine/data/settings_store.h"
#include "engine/device/input.h"
#include "engine/render/render_list.h"

namespace app {

struct AppContext {
    const Options& options;
    std::filesystem::path contentRoot;
    std::shared_ptr<engine::ISettingsStore> settings;  // the player's profile store; none when it cannot be opened
    std::filesystem::path profileFolder;               // empty when it cannot be prepared
    std::optional<Pendra::DifficultyTable> difficulty = std::nullopt;  // --difficulty: played instead of the content's
};

struct SceneHooks {
    // The frame's picture for a drawable of that size; not called when headless.
    // None: the picture is taken from the world's cameras, renderers and canvas.
    std::function<engine::RenderList(glm::ivec2 drawableSize)> renderList;
    // Called before each frame with its input; the autoplay adds its finger here.
    std::function<void(engine::InputFrame& input)> beforeFrame;
    // The run is over once this holds (the autoplay has played its matches).
    std::function<bool()> finished;
    // Unscaled seconds the game may run on unwatched (the autoplay's next
    // look); none: the scene's only watcher is the world itself.
    std::function<double()> quietSeconds;
};

SceneHooks BuildScene(engine::World& world, const AppContext& context);

}  // namespace app
