#pragma once
// The settings panel as an editor would author it, on the services facade's
// object: a dark backing that closes it, the panel with the sound, music and
// vibration switches and the language flag, data privacy, the close button
// and the version line.

#include "engine/core/scene_object.h"

namespace engine {
class Resources;
}

namespace Pendra::GameUtils {

class SettingManager;

// Adds the panel (hidden) and its SettingManager to the facade's template.
SettingManager& BuildSettingsPanel(engine::SceneObject& facadeRoot, engine::Resources* resources);

// Opens the settings panel of the live facade; false (logged) when there is none.
bool OpenSettingsPanel();

}  // namespace Pendra::GameUtils
