/*
 * Makes a plain money screen: a child object given just its MenuMoney component.
 */
#include "scene/screen_builders.h"

#include "progression/menu_money.h"

namespace Pendra {

MenuMoney& BuildMenuMoney(engine::SceneObject& parent) {
    engine::SceneObject& screen = parent.CreateChild("MenuMoney");
    return screen.AddComponent<MenuMoney>();
}

}  // namespace Pendra
