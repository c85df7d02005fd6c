/*
 * Makes a plain home screen: a child object given just its MenuHome component.
 */
#include "scene/screen_builders.h"

#include "progression/menu_home.h"

namespace Pendra {

MenuHome& BuildMenuHome(engine::SceneObject& parent) {
    engine::SceneObject& screen = parent.CreateChild("MenuHome");
    return screen.AddComponent<MenuHome>();
}

}  // namespace Pendra
