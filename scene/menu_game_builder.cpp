#include "interface/menu_game.h"
#include "interface/my_card.h"
#include "interface/ui_bonuses.h"
#include "scene/screen_builders.h"

namespace Pendra {

MenuGame& BuildMenuGame(engine::SceneObject& parent) {
    engine::SceneObject& screen = parent.CreateChild("MenuGame");
    MenuGame& menuGame = screen.AddComponent<MenuGame>();
    menuGame.myCard = engine::Ref<MyCard>(screen.CreateChild("MyCard").AddComponent<MyCard>());
    menuGame.bonuses = engine::Ref<UIBonuses>(screen.CreateChild("UIBonuses").AddComponent<UIBonuses>());
    return menuGame;
}

}  // namespace Pendra
