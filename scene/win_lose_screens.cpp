/*
 * Builds the two end-of-match screens as trees of scene objects and hands each screen's component
 * references to the parts it will drive. Nothing is played or paid out here: texts, buttons,
 * gauge, pop-up, coin template and confetti are laid out once, and the menu components act on them
 * later. Each public builder makes a screen root, adds its menu component, then fills that
 * component's references while creating the children. The win screen is assembled from the local
 * helpers, while the lose screen is simple enough to be built in one function.
 */
#include "scene/win_lose_screens.h"

#include "engine/core/engine.h"
#include "progression/menu_lose.h"
#include "progression/menu_win.h"
#include "progression/particles_controller.h"
#include "progression/pop_up.h"
#include "progression/unlock_map.h"
#include "progression/win_confettis.h"
#include "engine/particles/particle_system.h"
#include "scene/screen_builders.h"
#include "scene/screen_parts.h"
#include "scene/ui_match.h"

namespace Pendra {

using namespace ScreenParts;

namespace {

// Where the reward sits and the coins burst from.
constexpr glm::vec2 REWARD_POSITION{0.0f, 130.0f};

// The coin is created as a template of the world, not as a child of the win screen, so hiding or
// showing that screen does not touch it. The caller keeps the returned controller reference as the
// pattern for the flying coins.
engine::Ref<ParticlesController> CoinTemplate(engine::World& world, const Art& art) {
    engine::SceneObject& coin = world.CreateTemplate("Coin");
    auto& rect = coin.AddComponent<engine::RectTransform>();
    rect.sizeDelta = {84.0f, 84.0f};
    rect.SetAnchoredPosition(REWARD_POSITION);
    Decor(rect, art.Sprite("UI/coin"));
    return engine::Ref<ParticlesController>(coin.AddComponent<ParticlesController>());
}

// The bar, its lock picture and the glow hang under the gauge object, but the title and hint lines
// are added directly to the parent. Hiding or moving only the gauge object would therefore leave
// those two lines in place; hiding the parent takes all of them.
UnlockMap& BuildUnlockGauge(engine::SceneObject& parent, const Art& art) {
    constexpr glm::vec2 GAUGE{620.0f, 70.0f};
    engine::RectTransform& rect = Place(parent, "UnlockMap", {0.5f, 0.5f}, {40.0f, -220.0f}, GAUGE);
    UnlockMap& gauge = rect.gameObject().AddComponent<UnlockMap>();
    Frame(rect, art.Sprite("UI/gauge_frame"));
    // The fill is smaller than the frame so that the border stays visible: 620 - 22 = 598 wide and
    // 70 - 20 = 50 high, which leaves 11 at each end and 10 above and below.
    engine::ui::Image& fill = Decor(Place(rect.gameObject(), "IFill", {0.5f, 0.5f}, {0.0f, 0.0f},
                                          {GAUGE.x - 22.0f, GAUGE.y - 20.0f}),
                                    art.Sprite("UI/gauge_fill"), GOLD);
    // Progress is shown by revealing the picture from the side instead of resizing its rect. The
    // aspect ratio is released so that the picture covers the full 598 by 50; kept, its own
    // proportions could leave part of the bar empty and a full gauge would look short.
    fill.type = engine::ui::Image::Type::Filled;
    fill.fillMethod = engine::ui::Image::FillMethod::Horizontal;
    fill.preserveAspect = false;
    gauge.iFill = engine::Ref<engine::ui::Image>(fill);
    gauge.tFill = engine::Ref<engine::Text>(Outlined(
        Label(Place(rect.gameObject(), "TFill", {0.5f, 0.5f}, {0.0f, 2.0f}, {300.0f, 56.0f}), 44), 2.0f));
    // The glow shares its anchor and offset with the lock picture made after it. At 190 against
    // 120 it shows 35 beyond the lock on each side. The unlock line is its child, so switching
    // this one object shows or hides both.
    engine::RectTransform& fx = Place(rect.gameObject(), "FxReward", {0.0f, 0.5f}, {-40.0f, 0.0f}, {190.0f, 190.0f});
    Decor(fx, art.Sprite("UI/star"), glm::vec4(1.0f, 0.9f, 0.4f, 0.7f));
    gauge.fxReward = engine::Ref<engine::SceneObject>(fx.gameObject());
    gauge.iImage = engine::Ref<engine::ui::Image>(
        Decor(Place(rect.gameObject(), "IImage", {0.0f, 0.5f}, {-40.0f, 0.0f}, {120.0f, 120.0f}), art.Sprite("UI/lock")));
    // Said only while the gauge is full, with the glow.
    Outlined(Translated(Place(fx.gameObject(), "Label", {0.0f, 1.0f}, {350.0f, 10.0f}, {700.0f, 56.0f}),
                        "New tournament unlocked!", 38, GOLD),
             2.0f);
    // What the gauge counts, said over it and under it for a newcomer.
    Outlined(Translated(Place(parent, "GaugeTitle", {0.5f, 0.5f}, {0.0f, -155.0f}, {900.0f, 56.0f}),
                        "Tournament progress", 44),
             2.0f);
    Outlined(Translated(Place(parent, "GaugeHint", {0.5f, 0.5f}, {0.0f, -295.0f}, {900.0f, 48.0f}),
                        "Win the final to unlock the next tournament", 34, glm::vec4(1.0f, 1.0f, 1.0f, 0.85f)),
             2.0f);
    return gauge;
}

// The panel is returned active and with no picture in its image; the caller decides when to hide
// it, and the pictures it can show are handed over as a list.
PopUp& BuildClosingPanel(engine::SceneObject& screen, const Art& art) {
    engine::RectTransform& rect = Place(screen, "PopUp", {0.5f, 0.5f}, {0.0f, 0.0f}, {860.0f, 960.0f});
    PopUp& popUp = rect.gameObject().AddComponent<PopUp>();
    Picture(rect, art.Sprite("UI/panel"), glm::vec4(0.98f, 0.95f, 0.88f, 1.0f));
    Ribbon(rect.gameObject(), art, "Next round", {0.0f, 60.0f});
    popUp.iPopUp = engine::Ref<engine::ui::Image>(
        Decor(Place(rect.gameObject(), "IPopUp", {0.5f, 0.5f}, {0.0f, 60.0f}, {420.0f, 420.0f}), nullptr));
    // Where the close button leads: the next round's name.
    Translated(Place(rect.gameObject(), "TNextRound", {0.5f, 0.5f}, {0.0f, -195.0f}, {760.0f, 80.0f}),
               MenuWin::TOURNAMENT_WON_KEY, 60, INK);
    // A picture that cannot be loaded is left out instead of stored as null, so the list may be
    // shorter than four or even empty, and later entries move up: without the coin stack, the open
    // gift sits at index 1 instead of 2. Code using the list must go by its size and not by fixed
    // positions.
    for (const char* picture : {"UI/star", "UI/coin_stack", "UI/gift_open", "UI/check"}) {
        if (engine::SpritePtr sprite = art.Sprite(picture)) popUp.sprites.push_back(std::move(sprite));
    }
    popUp.bClose = engine::Ref<engine::Button>(LabelButton(rect.gameObject(), art, "BClose", {0.5f, 0.0f},
                                                           {0.0f, 150.0f}, {560.0f, 170.0f}, "UI/button_green",
                                                           "Continue"));
    return popUp;
}

// Confetti raining in front of the game camera while the match is won.
void BuildConfetti(engine::SceneObject& parent, const Art& art) {
    // The controller sits on the outer object and the particles on a child. Only the child is
    // switched off below, so the controller's own object stays active and can turn the rain on
    // through its reference.
    engine::SceneObject& rig = parent.CreateChild("WinConfettis");
    WinConfettis& confettis = rig.AddComponent<WinConfettis>();
    engine::SceneObject& rain = rig.CreateChild("WinConfetti");
    rain.transform().SetLocalPosition({0.0f, 5.0f, 9.0f});
    auto& particles = rain.AddComponent<engine::ParticleSystem>();
    particles.looping = true;
    particles.duration = 0.5f;
    particles.burstCount = 40;
    particles.rateOverTime = 30.0f;
    particles.startLifetime = {2.0f, 3.0f};
    particles.startSpeed = {2.0f, 5.0f};
    particles.startSize = {0.12f, 0.22f};
    particles.angularVelocity = {-360.0f, 360.0f};
    particles.startColors = {GOLD, {0.95f, 0.3f, 0.35f, 1.0f}, {0.3f, 0.75f, 0.95f, 1.0f}, {0.45f, 0.9f, 0.35f, 1.0f}};
    // Pieces are thrown upwards in a wide cone and then fall. Even one launched straight up at the
    // top speed of 5 loses 3 per second and turns down after about 1.7 seconds, before the
    // shortest lifetime of 2 seconds runs out.
    particles.direction = {0.0f, 1.0f, 0.0f};
    particles.coneAngle = 70.0f;
    particles.radius = 3.0f;
    particles.gravity = {0.0f, -3.0f, 0.0f};
    particles.drag = 0.4f;
    particles.sprite = art.Sprite("UI/star");
    rain.SetActive(false);
    confettis.winConfetti = engine::Ref<engine::SceneObject>(rain);
}

}  // namespace

// The returned component belongs to the scene object it was added to, so the reference is good
// only while that object lives. The confetti goes under the parent and not under the screen, so it
// does not follow the screen's active state.
MenuWin& BuildMenuWin(engine::SceneObject& parent) {
    const Art art(SceneResources(parent));
    engine::SceneObject& screen = ScreenRoot(parent, "MenuWin", WIN_LOSE_SORTING_ORDER);
    Backdrop(screen, glm::vec4(0.03f, 0.02f, 0.08f, 0.8f));
    MenuWin& win = screen.AddComponent<MenuWin>();

    // Title, remaining choices, gauge and refusal button are grouped here so that one switch hides
    // them together. The reward, the claim button and the closing panel are children of the screen
    // itself and stay unaffected.
    engine::SceneObject& toHide = Stretch(screen, "ToHide").gameObject();
    win.toHide = engine::Ref<engine::SceneObject>(toHide);
    win.tYouWin = engine::Ref<engine::Text>(Ribbon(toHide, art, MenuWin::TITLE_KEY, {0.0f, -440.0f}, {880.0f, 190.0f}));
    // Under the reward, so the amount a watched ad adds floats up through
    // the empty space above it, clear of every line.
    engine::RectTransform& lives = Place(toHide, "Lives", {0.5f, 1.0f}, {0.0f, -1005.0f}, {700.0f, 80.0f});
    Outlined(Translated(Place(lives.gameObject(), "Label", {0.0f, 0.5f}, {250.0f, 0.0f}, {500.0f, 70.0f}),
                        "Choices left", 50),
             2.0f);
    win.tLives = engine::Ref<engine::Text>(Outlined(
        Label(Place(lives.gameObject(), "TLives", {1.0f, 0.5f}, {-90.0f, 0.0f}, {160.0f, 80.0f}), 70, GOLD), 3.0f));
    // What the number counts: the match was won with that many to spare.
    Outlined(Translated(Place(toHide, "LivesHint", {0.5f, 1.0f}, {0.0f, -1062.0f}, {900.0f, 46.0f}),
                        "Questions and guesses you did not need", 34, glm::vec4(1.0f, 1.0f, 1.0f, 0.85f)),
             2.0f);
    win.unlockCharacter = engine::Ref<UnlockMap>(BuildUnlockGauge(toHide, art));

    // A fully transparent picture without a sprite gives the button its 440 by 90 area, so that
    // only the words are seen.
    engine::RectTransform& noThanks = Place(toHide, "BNoThanks", {0.5f, 0.0f}, {0.0f, 200.0f}, {440.0f, 90.0f});
    win.bNoThanks = engine::Ref<engine::Button>(ButtonOn(Picture(noThanks, nullptr, glm::vec4(0.0f))));
    Translated(Place(noThanks.gameObject(), "Label", {0.5f, 0.5f}, {0.0f, 0.0f}, {440.0f, 80.0f}), "No thanks", 48,
               glm::vec4(1.0f, 1.0f, 1.0f, 0.9f));

    // Uses the same position constant as the coin template, so moving the reward moves the
    // starting point of the coins with it.
    engine::RectTransform& reward = Place(screen, "Reward", {0.5f, 0.5f}, REWARD_POSITION, {560.0f, 260.0f});
    Frame(reward, art.Sprite("UI/panel"), glm::vec4(0.12f, 0.10f, 0.20f, 0.85f));
    Decor(Place(reward.gameObject(), "ICoins", {0.0f, 0.5f}, {130.0f, 0.0f}, {190.0f, 190.0f}), art.Sprite("UI/coin_stack"));
    win.tCoins = engine::Ref<engine::Text>(Outlined(
        Label(Place(reward.gameObject(), "TCoins", {0.0f, 0.5f}, {380.0f, 4.0f}, {300.0f, 150.0f}), 120, GOLD), 4.0f));

    // The "x3" is only a caption; no amount is computed here, so a change of the multiplier
    // elsewhere needs this text changed as well.
    win.bClaim = engine::Ref<engine::Button>(LabelButton(screen, art, "BClaim", {0.5f, 0.5f}, {0.0f, -440.0f},
                                                         {640.0f, 190.0f}, "UI/button_green", "Claim x3",
                                                         "UI/icon_ad"));
    win.popUp = engine::Ref<PopUp>(BuildClosingPanel(screen, art));
    // The line is found by its object name, which must stay equal to the one given in
    // BuildClosingPanel. If the names part, the reference is silently left unset. The dereference
    // relies on Translated having put a text component on that very object.
    if (engine::SceneObject* next = win.popUp->gameObject().FindDescendant("TNextRound")) {
        win.tNextRound = engine::Ref<engine::Text>(*next->GetComponent<engine::Text>());
    }
    // The panel starts hidden but remains in the tree, so the references taken above still hold
    // when it is opened.
    win.popUp->gameObject().SetActive(false);
    win.moneyParticle = CoinTemplate(parent.world(), art);
    BuildConfetti(parent, art);
    return win;
}

// There is no group to hide, no template and no pop-up here: all parts are direct children of the
// screen or of its badge, and only the title and the button are handed to the component.
MenuLose& BuildMenuLose(engine::SceneObject& parent) {
    const Art art(SceneResources(parent));
    engine::SceneObject& screen = ScreenRoot(parent, "MenuLose", WIN_LOSE_SORTING_ORDER);
    Backdrop(screen);
    MenuLose& lose = screen.AddComponent<MenuLose>();
    lose.tYouLose = engine::Ref<engine::Text>(Ribbon(screen, art, MenuLose::TITLE_KEY, {0.0f, -460.0f}, {880.0f, 190.0f}));
    engine::RectTransform& badge = Place(screen, "Badge", {0.5f, 0.5f}, {0.0f, 80.0f}, {420.0f, 420.0f});
    Decor(badge, art.Sprite("UI/button_round_red"));
    Decor(Place(badge.gameObject(), "Icon", {0.5f, 0.5f}, {0.0f, 10.0f}, {250.0f, 250.0f}), art.Sprite("UI/icon_no"));
    // The button leads home, where the tournament starts again: it says so.
    lose.bRetry = engine::Ref<engine::Button>(LabelButton(screen, art, "BRetry", {0.5f, 0.0f}, {0.0f, 420.0f},
                                                          {600.0f, 200.0f}, "UI/button_blue", MenuLose::RETRY_KEY,
                                                          "UI/icon_home"));
    return lose;
}

}  // namespace Pendra
