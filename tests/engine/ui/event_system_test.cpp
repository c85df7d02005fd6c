/*
 * Sends synthetic taps and drags to a canvas and checks which button clicks and which pointer
 * events get past the UI. ClickCounter listens on one button, while WorldGestures registers a
 * world input handler and records the phases that reach it. Canvas position (0, 0) is screen (540,
 * 960); canvas y goes up and screen y goes down, so a button at (0, 700) sits at screen y 260.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"
#include "support/ui_input.h"

namespace {

using testing_support::ButtonCenter;
using testing_support::PointerDown;
using testing_support::PointerMove;
using testing_support::PointerUp;
using testing_support::TapAt;
using testing_support::TapButton;
using ui_fixture::UiTest;

// Records what reaches the world after the UI had its turn.
struct WorldGestures {
    explicit WorldGestures(engine::World& world) {
        // The handler keeps this object's address, so the object must not be moved, or destroyed
        // while the world still takes input.
        world.AddInputHandler(0, [this](engine::InputFrame& input) {
            for (const auto& e : input.pointers) phases.push_back(e.phase);
        });
    }
    std::vector<engine::PointerPhase> phases;
};


class ClickCounter {
public:
    explicit ClickCounter(engine::ui::Button& button) {
        button.onClick.AddListener([this] { ++clicks; });
    }
    int clicks = 0;
};

TEST_F(UiTest, TopMostOfOverlappingButtonsTakesTheClick) {
    engine::SceneObject& canvas = MakeCanvas();
    auto& below = ButtonAt("Below", canvas, {0, 0}, {300, 300});
    // Both are 300 wide: the first covers screen x 390 to 690, this one 440 to 740. Being created
    // later puts it on top.
    auto& above = ButtonAt("Above", canvas, {50, 0}, {300, 300});
    ClickCounter belowClicks(below), aboveClicks(above);

    TapAt(world, {540 + 20, 960});  // inside both
    EXPECT_EQ(aboveClicks.clicks, 1);
    EXPECT_EQ(belowClicks.clicks, 0);
    TapAt(world, {540 - 140, 960});  // only inside the lower one
    EXPECT_EQ(belowClicks.clicks, 1);
    EXPECT_EQ(aboveClicks.clicks, 1);
    TapAt(world, {10, 10});  // on neither
    EXPECT_EQ(belowClicks.clicks + aboveClicks.clicks, 2);
}

TEST_F(UiTest, PanelAboveAButtonStopsTheClick) {
    engine::SceneObject& canvas = MakeCanvas();
    auto& button = ButtonAt("Play", canvas, {0, 0}, {200, 100});
    ClickCounter clicks(button);
    // Created after the button and large enough to hide it; an image takes taps until
    // raycastTarget is cleared.
    engine::ui::Image& panel = ImageAt("Panel", canvas, {0, 0}, {1080, 600});
    WorldGestures gestures(world.world());

    TapAt(world, {540, 960});
    EXPECT_EQ(clicks.clicks, 0) << "a panel's background shields what lies below it";
    EXPECT_TRUE(gestures.phases.empty()) << "and keeps the tap from the world";

    panel.raycastTarget = false;  // a picture that lets taps through
    TapAt(world, {540, 960});
    EXPECT_EQ(clicks.clicks, 1);
}

TEST_F(UiTest, NonInteractableButtonDoesNotClickButStillShieldsTheWorld) {
    engine::SceneObject& canvas = MakeCanvas();
    auto& button = ButtonAt("Quit", canvas, {0, 0}, {200, 100});
    ClickCounter clicks(button);
    WorldGestures gestures(world.world());
    // The button still takes the hit while it ignores the click; otherwise the tap would fall
    // through to the world.
    button.interactable = false;

    TapButton(world, button);
    EXPECT_EQ(clicks.clicks, 0);
    EXPECT_TRUE(gestures.phases.empty());

    button.interactable = true;
    TapButton(world, button);
    EXPECT_EQ(clicks.clicks, 1);
}

TEST_F(UiTest, CanvasGroupLocksAndLetsThrough) {
    engine::SceneObject& canvas = MakeCanvas();
    auto& button = ButtonAt("Buy", canvas, {0, 0}, {200, 100});
    ClickCounter clicks(button);
    engine::SceneObject& popup = Element("Popup", canvas, {0, 0}, {600, 600});
    popup.AddComponent<engine::ui::Image>();
    auto& group = popup.AddComponent<engine::CanvasGroup>();
    // Buy reaches 50 above and below the centre and Inner starts 150 above it, so a tap at the
    // centre meets the popup's image, not Inner.
    auto& inner = ButtonAt("Inner", popup, {0, 200}, {100, 100});
    ClickCounter innerClicks(inner);

    group.blocksRaycasts = false;  // the popup is fading away: taps go through it
    TapAt(world, {540, 960});
    EXPECT_EQ(clicks.clicks, 1);

    group.blocksRaycasts = true;
    group.interactable = false;
    TapButton(world, inner);
    EXPECT_EQ(innerClicks.clicks, 0);
    // The button's own flag is untouched; the answer comes from the group on its parent.
    EXPECT_FALSE(inner.IsInteractable());
}

TEST_F(UiTest, ReleaseAwayFromTheButtonDoesNotClick) {
    engine::SceneObject& canvas = MakeCanvas();
    auto& button = ButtonAt("Yes", canvas, {0, 0}, {200, 100});
    ClickCounter clicks(button);
    PointerDown(world, {540, 960});
    EXPECT_TRUE(button.isPressed());
    // This is 540 pixels from the centre of a button that reaches 50. The release there ends the
    // press without a click.
    PointerMove(world, {540, 1500});
    PointerUp(world, {540, 1500});
    EXPECT_EQ(clicks.clicks, 0);
    EXPECT_FALSE(button.isPressed());
}

TEST_F(UiTest, ButtonScaledToNothingIsNotHit) {
    engine::SceneObject& canvas = MakeCanvas();
    auto& button = ButtonAt("No", canvas, {0, 0}, {200, 100});
    ClickCounter clicks(button);
    WorldGestures gestures(world.world());
    button.transform().SetLocalScale(glm::vec3(0.0f));  // present but invisible
    TapAt(world, {540, 960});
    EXPECT_EQ(clicks.clicks, 0);
    EXPECT_EQ(gestures.phases.size(), 2u) << "the tap reaches the board";
}

TEST_F(UiTest, UiConsumesItsEventsBeforeTheWorldAndLeavesTheRest) {
    engine::SceneObject& canvas = MakeCanvas();
    auto& button = ButtonAt("Skip", canvas, {0, 700}, {200, 100});
    WorldGestures gestures(world.world());

    TapButton(world, button);
    EXPECT_TRUE(gestures.phases.empty());

    // A drag that starts on the board stays with the board, even over the UI.
    const glm::vec2 onButton = ButtonCenter(button);
    // The Down decides who owns the gesture. It lands clear of the button, so the Move and the Up
    // still go to the world although both are on the button.
    PointerDown(world, {540, 1500});
    PointerMove(world, onButton);
    PointerUp(world, onButton);
    EXPECT_EQ(gestures.phases, (std::vector<engine::PointerPhase>{engine::PointerPhase::Down,
                                                                  engine::PointerPhase::Move,
                                                                  engine::PointerPhase::Up}));
    // Answers for a position alone; it makes no difference that the drag which ended there
    // belonged to the world.
    EXPECT_TRUE(engine::EventSystem::IsPointerOverUI(onButton));
    EXPECT_FALSE(engine::EventSystem::IsPointerOverUI({540, 1500}));
}

TEST_F(UiTest, HigherSortingOrderCanvasIsOnTop) {
    // Created first, so creation order alone would put it underneath; the sorting order of 10
    // against 0 lifts it.
    engine::SceneObject& popupCanvas = MakeCanvas("Popup", 10);
    engine::SceneObject& hudCanvas = MakeCanvas("Hud", 0);
    auto& popupButton = ButtonAt("Close", popupCanvas, {0, 0}, {200, 200});
    auto& hudButton = ButtonAt("Back", hudCanvas, {0, 0}, {200, 200});
    ClickCounter popupClicks(popupButton), hudClicks(hudButton);
    TapAt(world, {540, 960});
    EXPECT_EQ(popupClicks.clicks, 1);
    EXPECT_EQ(hudClicks.clicks, 0);
}

TEST_F(UiTest, HitOnAChildGraphicGoesToTheButtonAbove) {
    engine::SceneObject& canvas = MakeCanvas();
    auto& button = ButtonAt("Question", canvas, {0, 0}, {400, 100});
    ClickCounter clicks(button);
    // As large as the button and drawn over it, so the text is what the tap meets; the click then
    // goes up to the parent button.
    engine::SceneObject& label = Element("Label", button.gameObject(), {0, 0}, {400, 100});
    label.AddComponent<engine::ui::Text>().text = "Glasses?";
    TapAt(world, {540, 960});
    EXPECT_EQ(clicks.clicks, 1);
}

TEST_F(UiTest, RunTimeClickListenerIsNotCopiedByInstantiate) {
    engine::SceneObject& canvas = MakeCanvas();
    auto& original = ButtonAt("Original", canvas, {0, -300}, {200, 100});
    int persistentClicks = 0, runtimeClicks = 0;
    // The original and its copy both run this lambda and count into the same variable, hence 1
    // after the first tap and 2 after the second.
    original.onClick.AddPersistentListener([&persistentClicks] { ++persistentClicks; });
    original.onClick.AddListener([&runtimeClicks] { ++runtimeClicks; });

    engine::SceneObject* copyObject = world->Instantiate(&original.gameObject(), &canvas);
    ASSERT_NE(copyObject, nullptr);
    auto* copy = copyObject->GetComponent<engine::ui::Button>();
    ASSERT_NE(copy, nullptr);
    // Moved 600 away from the original, so each tap meets just one of the two.
    copy->GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, 300});

    TapButton(world, *copy);
    EXPECT_EQ(persistentClicks, 1);
    EXPECT_EQ(runtimeClicks, 0) << "a listener added by code stays with the original";
    TapButton(world, original);
    EXPECT_EQ(persistentClicks, 2);
    EXPECT_EQ(runtimeClicks, 1);
}

TEST_F(UiTest, ButtonDestroyedByItsOwnClickLeavesNoDanglingPress) {
    engine::SceneObject& canvas = MakeCanvas();
    auto& button = ButtonAt("Once", canvas, {0, 0}, {200, 100});
    engine::SceneObject* object = &button.gameObject();
    button.onClick.AddListener([object] { engine::Destroy(object); });
    TapButton(world, button);
    // A frame later the canvas has no child left. The tap after that must not reach for the button
    // that was pressed and then destroyed.
    world.Step();
    EXPECT_EQ(canvas.childCount(), 0u);
    TapAt(world, {540, 960});  // nothing there any more
    EXPECT_EQ(world.ErrorCount(), 0);
}

}  // namespace
