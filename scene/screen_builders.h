#pragma once
// One builder per screen of the game object, each in its own file: every
// builder makes the screen's object under `parent` and returns its component.

#include "engine/core/scene_object.h"

namespace Pendra {

class DailyPopup;
class MenuGame;
class MenuHome;
class MenuLose;
class MenuMoney;
class MenuWin;
class UIKeys;

MenuHome& BuildMenuHome(engine::SceneObject& parent);
MenuGame& BuildMenuGame(engine::SceneObject& parent);
MenuWin& BuildMenuWin(engine::SceneObject& parent);
MenuLose& BuildMenuLose(engine::SceneObject& parent);
MenuMoney& BuildMenuMoney(engine::SceneObject& parent);
DailyPopup& BuildDailyPopup(engine::SceneObject& parent);
UIKeys& BuildUIKeys(engine::SceneObject& parent);

}  // namespace Pendra
