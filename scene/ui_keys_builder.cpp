/*
 * Adds a child object holding a UIKeys component and returns that component.
 */
#include "scene/screen_builders.h"

#include "progression/ui_keys.h"

namespace Pendra {

UIKeys& BuildUIKeys(engine::SceneObject& parent) {
    engine::SceneObject& screen = parent.CreateChild("UIKeys");
    return screen.AddComponent<UIKeys>();
}

}  // namespace Pendra
