/*
 * Feeds key, pad and pointer frames to a canvas of buttons and checks where the focus goes and
 * which button is clicked. Grid builds the layout the tests share and puts a FocusScope on its
 * canvas, which names the button the focus starts on. Press and Walk step the world with input,
 * and FocusedName asks the world's FocusNavigator what has the focus. The first arrow or Tab just
 * reveals the focus where it already is and moves begin with the next one, which the expected
 * paths depend on.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/focus.h"
#include "support/ui_input.h"
#include "ui_fixture.h"

namespace {

using engine::InputDevice;
using engine::PadButton;
using engine::ui::Button;
using ui_fixture::UiTest;

engine::InputFrame Keys(std::initializer_list<std::string> keys, bool shift = false) {
    engine::InputFrame frame;
    for (const std::string& key : keys) frame.keys.push_back(engine::KeyEvent{key, true, false, false, shift});
    return frame;
}

engine::InputFrame Pad(PadButton button) {
    engine::InputFrame frame;
    frame.pads.push_back(engine::PadEvent{engine::PadEvent::Kind::Button, 0, button, true});
    return frame;
}

class FocusTest : public UiTest {
protected:
    engine::FocusNavigator& navigator() { return engine::FocusNavigator::For(world.world()); }

    std::string FocusedName() {
        const auto target = navigator().Focused();
        if (!target) return "";
        // An empty name means no focus and a question mark a focus on something other than a
        // button, so neither can pass for a real button name.
        const auto* button = dynamic_cast<const Button*>(target->owner.get());
        return button ? button->gameObject().name : "?";
    }

    void Press(std::initializer_list<std::string> keys, bool shift = false) { world.StepWithInput(Keys(keys, shift)); }

    // Each key of `keys` in its own frame; the names the focus rests on after each.
    std::vector<std::string> Walk(const std::vector<std::string>& keys) {
        std::vector<std::string> names;
        for (const std::string& key : keys) {
            Press({key});
            names.push_back(FocusedName());
        }
        return names;
    }

    int& Clicks(Button& button) {
        // Each count has its own heap block: the vector may grow and move its pointers, yet the
        // returned reference and the listener's pointer stay valid.
        clicks_.push_back(std::make_unique<int>(0));
        int* count = clicks_.back().get();
        button.onClick.AddListener([count] { ++*count; });
        return *count;
    }

    // A 2 x 2 grid of buttons above a wide one, under one scope whose main action is "B".
    engine::FocusScope& Grid(engine::SceneObject& canvas) {
        // Canvas y goes up, so A and B form the upper row. Offsets are from the centre, and Wide
        // spans both columns.
        ButtonAt("A", canvas, {-250, 300}, {300, 150});
        Button& b = ButtonAt("B", canvas, {250, 300}, {300, 150});
        ButtonAt("C", canvas, {-250, 0}, {300, 150});
        ButtonAt("D", canvas, {250, 0}, {300, 150});
        ButtonAt("Wide", canvas, {0, -400}, {800, 150});
        auto& scope = canvas.AddComponent<engine::FocusScope>();
        scope.firstSelected = engine::Ref<Button>(b);
        return scope;
    }

    std::vector<std::unique_ptr<int>> clicks_;
};

TEST_F(FocusTest, StartsOnTheMainActionAndFollowsTheLayout) {
    engine::SceneObject& canvas = MakeCanvas();
    Grid(canvas);
    world.Step();
    // No key has been pressed yet, but B already has the focus. In the walk below, Down from Wide
    // and Up from A find nothing further and stay put, and Up from Wide, where C and D are equally
    // far, goes to C.
    EXPECT_EQ(FocusedName(), "B");
    // The first key shows the focus where it is; the next ones move it.
    EXPECT_EQ(Walk({"Left", "Left", "Down", "Right", "Down", "Down", "Up", "Up", "Up"}),
              (std::vector<std::string>{"B", "A", "C", "D", "Wide", "Wide", "C", "A", "A"}));
}

TEST_F(FocusTest, TabGoesInReadingOrderAndWraps) {
    engine::SceneObject& canvas = MakeCanvas();
    Grid(canvas);
    world.Step();
    // Reading order is A, B, C, D, Wide. The first Tab reveals B, the fifth passes the end and
    // lands on A, and the sixth is back at B.
    EXPECT_EQ(Walk({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab"}),
              (std::vector<std::string>{"B", "C", "D", "Wide", "A", "B"}));
    Press({"Tab"}, true);
    EXPECT_EQ(FocusedName(), "A") << "shift-Tab goes back";
}

// Every way a button can be out of a tap's reach; the focus must never land on it.
struct Unreachable {
    const char* name;
    std::function<void(Button&, engine::SceneObject& canvas)> hide;
};

// FocusTest already is a test fixture, so the parameter comes in through the interface class;
// deriving from TestWithParam as well would bring in a second Test base.
class FocusNeverOnHidden : public FocusTest, public ::testing::WithParamInterface<Unreachable> {};

TEST_P(FocusNeverOnHidden, TabAndArrowsSkipIt) {
    engine::SceneObject& canvas = MakeCanvas();
    Grid(canvas);
    // Sits in the middle of the gap between the two rows, where arrow moves across the grid could
    // pick it up if it counted.
    Button& hidden = ButtonAt("Hidden", canvas, {0, 150}, {200, 100});
    GetParam().hide(hidden, canvas);
    world.Step();
    std::vector<std::string> visited;
    // Seven Tabs make more than a full round of the five other buttons, and the arrows then try it
    // from several sides.
    for (const char* key : {"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Down", "Up", "Up", "Left",
                                   "Right", "Down", "Down", "Up"}) {
        Press({key});
        visited.push_back(FocusedName());
    }
    for (const std::string& name : visited) EXPECT_NE(name, "Hidden") << GetParam().name;
    for (const auto& target : navigator().Candidates()) EXPECT_NE(target.owner.get(), &hidden) << GetParam().name;
    // And Enter, with the focus put on it by force of the main action, taps nothing.
    int& clicks = Clicks(hidden);
    canvas.GetComponent<engine::FocusScope>()->firstSelected = engine::Ref<Button>(hidden);
    Press({"Return"});
    EXPECT_EQ(clicks, 0) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FocusNeverOnHidden,
    ::testing::Values(
        Unreachable{"inactive", [](Button& b, engine::SceneObject&) { b.gameObject().SetActive(false); }},
        Unreachable{"not interactable", [](Button& b, engine::SceneObject&) { b.interactable = false; }},
        Unreachable{"disabled", [](Button& b, engine::SceneObject&) { b.SetEnabled(false); }},
        Unreachable{"shrunk to nothing",
                    [](Button& b, engine::SceneObject&) { b.transform().SetLocalScale(glm::vec3(0.0f)); }},
        Unreachable{"group locked",
                    [](Button& b, engine::SceneObject&) { b.gameObject().AddComponent<engine::CanvasGroup>().interactable = false; }},
        Unreachable{"covered by a panel",
                    [](Button& b, engine::SceneObject& canvas) {
                        auto& panel = canvas.CreateChild("Panel");
                        auto& rect = panel.AddComponent<engine::RectTransform>();
                        // Larger than the 200 by 100 button by 30 on each side. The panel joins
                        // the canvas after the button, so it is drawn on top.
                        rect.sizeDelta = {260, 160};
                        rect.SetAnchoredPosition(b.GetComponent<engine::RectTransform>()->anchoredPosition());
                        panel.AddComponent<engine::ui::Image>();
                    }}),
    [](const auto& info) {
        std::string name = info.param.name;
        // Test names may hold letters, digits and underscores but no spaces: "not interactable"
        // becomes not_interactable.
        for (char& c : name) if (c == ' ') c = '_';
        return name;
    });

TEST_F(FocusTest, EnterTapsTheFocusedButtonOnlyWhenATapCould) {
    engine::SceneObject& canvas = MakeCanvas();
    engine::FocusScope& scope = Grid(canvas);
    Button& b = *scope.firstSelected;
    int& clicks = Clicks(b);
    // Return acts at once; unlike an arrow it needs no earlier key to reveal the focus.
    Press({"Return"});
    EXPECT_EQ(clicks, 1);
    Press({"Space"});
    EXPECT_EQ(clicks, 2);
    // Locked mid-animation: the focus leaves it and Enter presses the one it moved to, never it.
    b.interactable = false;
    Press({"Return"});
    EXPECT_EQ(clicks, 2);
    b.interactable = true;
    // A panel drawn over the whole screen (an ad, a popup without a scope): nothing is reachable.
    engine::SceneObject& cover = MakeCanvas("Cover", 10);
    // The higher sorting order puts this image above the whole grid, so it blocks the focus just
    // as it blocks taps.
    ImageAt("Backdrop", cover, {0, 0}, {1080, 1920});
    for (int i = 0; i < 5; ++i) Press({"Return", "Down", "Space", "Tab"});
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(navigator().Candidates().empty());
}

TEST_F(FocusTest, TheTopScopeOwnsTheFocusAndTheOneBelowGetsItBack) {
    engine::SceneObject& canvas = MakeCanvas();
    Grid(canvas);
    world.Step();
    // The first Down reveals the focus on B, the second moves it to D below.
    Press({"Down"});
    Press({"Down"});
    ASSERT_EQ(FocusedName(), "D");

    engine::SceneObject& popup = MakeCanvas("Popup", 5);
    ImageAt("Backdrop", popup, {0, 0}, {1080, 1920});
    Button& yes = ButtonAt("Yes", popup, {-200, 0}, {300, 150});
    Button& no = ButtonAt("No", popup, {200, 0}, {300, 150});
    auto& scope = popup.AddComponent<engine::FocusScope>();
    scope.firstSelected = engine::Ref<Button>(no);
    scope.cancelButton = engine::Ref<Button>(no);
    int& noClicks = Clicks(no);
    no.onClick.AddListener([&popup] { popup.SetActive(false); });
    int& yesClicks = Clicks(yes);
    world.Step();

    EXPECT_EQ(navigator().Owner(), &scope);
    EXPECT_EQ(FocusedName(), "No");
    // The focus is already shown from its time on the grid, so this Left moves at once.
    Press({"Left"});
    EXPECT_EQ(FocusedName(), "Yes");
    // The focus is on Yes, but Escape goes to cancelButton, so the count for Yes must stay at
    // zero.
    Press({"Escape"});
    EXPECT_EQ(noClicks, 1) << "Escape presses the popup's back button";
    EXPECT_EQ(yesClicks, 0);
    world.Step();
    // D is where the focus was left; a fresh start would have given the scope's first button, B.
    EXPECT_EQ(FocusedName(), "D") << "the screen below gets its focus back";
}

TEST_F(FocusTest, EscapeThatActedNeverReachesTheGameAndOtherKeysDo) {
    engine::SceneObject& canvas = MakeCanvas();
    engine::FocusScope& scope = Grid(canvas);
    int cancels = 0;
    scope.onCancel.AddListener([&cancels] { ++cancels; });
    std::vector<std::string> seen;
    world->AddInputHandler(0, [&seen](engine::InputFrame& input) {
        for (const auto& key : input.keys) seen.push_back(key.key);
    });
    // One frame with four keys. Escape is taken for onCancel and Down for the focus, and the other
    // two reach the handler in their order.
    Press({"Escape", "Y", "1", "Down"});
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"Y", "1"}));
}

TEST_F(FocusTest, PadMovesPressesAndWalksTheShoulderColumn) {
    engine::SceneObject& canvas = MakeCanvas();
    engine::FocusScope& scope = Grid(canvas);
    engine::SceneObject& column = world.Object("Column", &canvas);
    column.AddComponent<engine::RectTransform>();
    Button& top = ButtonAt("Bonus1", column, {450, 600}, {120, 120});
    ButtonAt("Bonus2", column, {450, 450}, {120, 120});
    Button& settings = ButtonAt("Settings", canvas, {-450, 800}, {120, 120});
    // The shoulder buttons step through the buttons under this object: from B to Bonus1, on to
    // Bonus2 and back to Bonus1, where A clicks it.
    scope.shoulderGroup = engine::Ref<engine::SceneObject>(column);
    scope.menuButton = engine::Ref<Button>(settings);
    int& topClicks = Clicks(top);
    int& settingsClicks = Clicks(settings);
    world.Step();

    world.StepWithInput(Pad(PadButton::RightShoulder));
    EXPECT_EQ(FocusedName(), "Bonus1");
    world.StepWithInput(Pad(PadButton::RightShoulder));
    EXPECT_EQ(FocusedName(), "Bonus2");
    world.StepWithInput(Pad(PadButton::LeftShoulder));
    world.StepWithInput(Pad(PadButton::A));
    EXPECT_EQ(topClicks, 1);
    world.StepWithInput(Pad(PadButton::Start));
    EXPECT_EQ(settingsClicks, 1);
    world.StepWithInput(Pad(PadButton::DPadDown));
    EXPECT_EQ(navigator().lastDevice(), InputDevice::Pad);
}

TEST_F(FocusTest, TheDeviceFollowsWhatWasUsedLast) {
    engine::SceneObject& canvas = MakeCanvas();
    Grid(canvas);
    auto& nav = navigator();
    EXPECT_EQ(nav.lastDevice(), InputDevice::Pointer);
    EXPECT_FALSE(nav.shown());
    engine::InputFrame plugged;
    plugged.pads.push_back(engine::PadEvent{engine::PadEvent::Kind::Added, 0});
    world.StepWithInput(plugged);
    EXPECT_TRUE(nav.padConnected());
    world.StepWithInput(Pad(PadButton::DPadLeft));
    EXPECT_EQ(nav.lastDevice(), InputDevice::Pad);
    EXPECT_TRUE(nav.shown());
    Press({"Down"});
    EXPECT_EQ(nav.lastDevice(), InputDevice::Keys);
    testing_support::TapAt(world, {5, 5});
    EXPECT_EQ(nav.lastDevice(), InputDevice::Pointer);
    EXPECT_FALSE(nav.shown()) << "the pointer hides the focus";
    // Makes the pad the last device again; without this the final check would already hold because
    // of the tap.
    world.StepWithInput(Pad(PadButton::DPadLeft));
    engine::InputFrame unplugged;
    unplugged.pads.push_back(engine::PadEvent{engine::PadEvent::Kind::Removed, 0});
    world.StepWithInput(unplugged);
    EXPECT_FALSE(nav.padConnected());
    EXPECT_EQ(nav.lastDevice(), InputDevice::Pointer) << "the pad's glyphs leave with the pad";
}

TEST_F(FocusTest, TheRingSurroundsTheFocusedButtonAndHidesForThePointer) {
    engine::SceneObject& canvas = MakeCanvas();
    engine::FocusScope& scope = Grid(canvas);
    world.Step();
    EXPECT_EQ(world->Find("FocusRing"), nullptr) << "nothing is made before a key is used";
    Press({"Down"});
    world.Step();
    engine::SceneObject* ring = world->Find("FocusRing");
    ASSERT_NE(ring, nullptr);
    const auto target = navigator().Focused();
    ASSERT_TRUE(target);
    // The single Down showed the focus without moving it, so the ring belongs around B.
    EXPECT_EQ(target->owner.get(), scope.firstSelected.get());
    // The ring's bars lie just outside the button's box.
    engine::RenderList list = Render();
    ASSERT_FALSE(list.ui.empty());
    const engine::ui::ScreenBox box = target->box;
    bool above = false;
    for (const auto& item : list.ui) {
        const auto* draw = std::get_if<engine::UiQuad>(&item);
        if (!draw) continue;
        // Screen y goes down, so the bar's top edge must lie above the box and its bottom edge at
        // most one pixel inside, while its ends reach at least as far as the button's sides.
        if (draw->corners[0].y < box.min.y && draw->corners[3].y <= box.min.y + 1.0f &&
            draw->corners[0].x <= box.min.x && draw->corners[1].x >= box.max.x) {
            above = true;
        }
    }
    EXPECT_TRUE(above) << "a bar runs along the top of the focused button";
    testing_support::TapAt(world, {5, 5});
    world.Step();
    // The ring object stays in the world; it is its children that are switched off.
    for (std::size_t i = 0; i < ring->childCount(); ++i) EXPECT_FALSE(ring->GetChild(i).activeSelf());
}

}  // namespace
