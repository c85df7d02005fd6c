/*
 * Builds the home screen on its own canvas: title ribbon, tournament gauge, play button with a
 * lock in the same place, and two corner buttons. Fixed pictures are placed and left alone, while
 * the parts that change later (the gauge's fill, the buttons, the lock) are handed to the MenuHome
 * component as references. The code sets only the starting state: an empty gauge and a hidden
 * lock.
 */
#include "scene/home_screen.h"

#include "progression/menu_home.h"
#include "scene/pad_glyphs.h"
#include "scene/screen_builders.h"
#include "scene/screen_parts.h"
#include "scene/ui_match.h"

namespace Pendra {

using namespace ScreenParts;

MenuHome& BuildMenuHome(engine::SceneObject& parent) {
    const Art art(SceneResources(parent));
    engine::SceneObject& screen = ScreenRoot(parent, "MenuHome", HOME_SORTING_ORDER);
    MenuHome& home = screen.AddComponent<MenuHome>();

    Ribbon(screen, art, "Tournament", {0.0f, -470.0f}, {860.0f, 180.0f});

    constexpr glm::vec2 GAUGE{700.0f, 76.0f};
    engine::RectTransform& gauge = Place(screen, "Tournament", {0.5f, 1.0f}, {0.0f, -640.0f}, GAUGE);
    Frame(gauge, art.Sprite("UI/gauge_frame"));
    // The fill is 676 x 54 inside the 700 x 76 frame, leaving a rim of 12 units at the sides and
    // 11 above and below.
    engine::ui::Image& fill = Decor(Place(gauge.gameObject(), "ITournamentGreen", {0.5f, 0.5f}, {0.0f, 0.0f},
                                          {GAUGE.x - 24.0f, GAUGE.y - 22.0f}),
                                    art.Sprite("UI/gauge_fill"), glm::vec4(0.45f, 0.9f, 0.35f, 1.0f));
    // Decor chose the type and aspect from the sprite alone. Both are set again: `fillAmount` cuts
    // a Filled image, and a kept aspect could stop the bar from spanning its rect.
    fill.type = engine::ui::Image::Type::Filled;
    fill.fillMethod = engine::ui::Image::FillMethod::Horizontal;
    fill.fillOrigin = static_cast<int>(engine::ui::Image::OriginHorizontal::Left);
    fill.preserveAspect = false;
    fill.fillAmount = 0.0f;
    home.iTournamentGreen = engine::Ref<engine::ui::Image>(fill);
    // One star per match to win in the tournament.
    for (int i = 1; i <= 3; ++i) {
        // Stars mark the thirds of the frame, measured from its centre: about -117, 117 and 350.
        // The last is pulled in by 36 to 314, so it is not centred on the frame's very end.
        const float x = -GAUGE.x * 0.5f + GAUGE.x * static_cast<float>(i) / 3.0f - (i == 3 ? 36.0f : 0.0f);
        Decor(Place(gauge.gameObject(), "Star" + std::to_string(i), {0.5f, 0.5f}, {x, 0.0f}, {84.0f, 84.0f}),
              art.Sprite("UI/star"), GOLD);
    }

    home.bPlay = engine::Ref<engine::Button>(LabelButton(screen, art, "BPlay", {0.5f, 0.0f}, {0.0f, 470.0f},
                                                         {600.0f, 220.0f}, "UI/button_green", "Play"));
    // Same anchor and position as the play button, so the lock takes its spot. The label is a
    // child and hides with it.
    engine::RectTransform& lock = Place(screen, "ILock", {0.5f, 0.0f}, {0.0f, 470.0f}, {220.0f, 220.0f});
    home.iLock = engine::Ref<engine::ui::Image>(Decor(lock, art.Sprite("UI/lock")));
    Outlined(Translated(Place(lock.gameObject(), "Label", {0.5f, 0.0f}, {0.0f, -30.0f}, {360.0f, 60.0f}), "Locked",
                        48, WHITE, true));
    lock.gameObject().SetActive(false);

    // The corner buttons stand 150 units in from the screen's sides; their
    // labels keep a margin from the edge, however long the word.
    constexpr float CORNER_X = 150.0f, EDGE_MARGIN = 24.0f;
    // 252 units wide: centred 150 in from the side, a label runs from 24 to 276. Longer words
    // shrink, as Label turns best fit on.
    constexpr glm::vec2 CORNER_LABEL{2.0f * (CORNER_X - EDGE_MARGIN), 56.0f};
    home.bSetting = engine::Ref<engine::Button>(RoundButton(screen, art, "BSetting", {0.0f, 0.0f}, {CORNER_X, 170.0f},
                                                            170.0f, "UI/button_round_blue", "UI/icon_settings"));
    Outlined(Translated(Place(home.bSetting->gameObject(), "Label", {0.5f, 0.0f}, {0.0f, -36.0f}, CORNER_LABEL),
                        "Settings", 40),
             2.0f);
    // The pad's Start opens the settings: its glyph shows on the button while a pad is in use.
    AddPadGlyphs(home.bSetting->gameObject().AddComponent<InputHint>(), art.resources(), {"pad_start"}, {1.0f, 1.0f},
                 {-10.0f, -6.0f}, 56.0f);
    home.bInventory = engine::Ref<engine::Button>(RoundButton(screen, art, "BInventory", {1.0f, 0.0f},
                                                              {-CORNER_X, 170.0f}, 170.0f, "UI/button_round_yellow",
                                                              "UI/icon_collection"));
    Outlined(Translated(Place(home.bInventory->gameObject(), "Label", {0.5f, 0.0f}, {0.0f, -36.0f}, CORNER_LABEL),
                        "Collection", 40),
             2.0f);
    return home;
}

}  // namespace Pendra
