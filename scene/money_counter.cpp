/*
 * Builds the coin counter on a canvas of its own: a tinted frame holding a coin picture and a
 * right-aligned amount. MenuMoney receives references to the coin and the text, which starts at
 * "0".
 */
#include "scene/money_counter.h"

#include "progression/menu_money.h"
#include "scene/screen_builders.h"
#include "scene/screen_parts.h"
#include "scene/ui_match.h"

namespace Pendra {

using namespace ScreenParts;

MenuMoney& BuildMenuMoney(engine::SceneObject& parent) {
    const Art art(SceneResources(parent));
    engine::SceneObject& screen = ScreenRoot(parent, "MenuMoney", MONEY_SORTING_ORDER);
    MenuMoney& money = screen.AddComponent<MenuMoney>();
    // Hung from the top right corner: with its centre 165 in and a width of 290, the frame ends 20
    // units from the side.
    engine::RectTransform& pill = Place(screen, "Counter", {1.0f, 1.0f}, {-165.0f, -72.0f}, {290.0f, 96.0f});
    Frame(pill, art.Sprite("UI/gauge_frame"), glm::vec4(0.55f, 0.45f, 0.85f, 0.95f));
    money.iMoney = engine::Ref<engine::ui::Image>(
        Decor(Place(pill.gameObject(), "IMoney", {0.0f, 0.5f}, {44.0f, 0.0f}, {104.0f, 104.0f}), art.Sprite("UI/coin")));
    engine::Text& amount = Outlined(
        Label(Place(pill.gameObject(), "TMoney", {0.0f, 0.5f}, {170.0f, 2.0f}, {200.0f, 70.0f}), 56, WHITE,
              engine::TextAlign::MiddleRight),
        2.0f);
    amount.text = "0";
    money.tMoney = engine::Ref<engine::Text>(amount);
    return money;
}

}  // namespace Pendra
