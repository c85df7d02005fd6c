/*
 * Makes a plain winning screen: a child object given just its MenuWin component.
 */
#include "scene/screen_builders.h"

#include "progression/menu_win.h"

namespace Pendra {

MenuWin& BuildMenuWin(engine::SceneObject& parent) {
    engine::SceneObject& screen = parent.CreateChild("MenuWin");
    return screen.AddComponent<MenuWin>();
}

}  // namespace Pendra
