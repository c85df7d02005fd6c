/*
 * Makes a plain losing screen: a child object given just its MenuLose component.
 */
#include "scene/screen_builders.h"

#include "progression/menu_lose.h"

namespace Pendra {

MenuLose& BuildMenuLose(engine::SceneObject& parent) {
    engine::SceneObject& screen = parent.CreateChild("MenuLose");
    return screen.AddComponent<MenuLose>();
}

}  // namespace Pendra
