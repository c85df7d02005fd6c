/*
 * Adds a bare DailyPopup component on a new child, leaving its fields unset.
 */
#include "scene/screen_builders.h"

#include "progression/daily_popup.h"

namespace Pendra {

DailyPopup& BuildDailyPopup(engine::SceneObject& parent) {
    engine::SceneObject& screen = parent.CreateChild("DailyPopup");
    return screen.AddComponent<DailyPopup>();
}

}  // namespace Pendra
