/*
 * Checks two small indicators: a row of pips for the rounds, and a gauge of two bars with a marker
 * that takes the leading bar's colour. The pips are made from a template and lit by SetStep or
 * StepDone; hidden ones do not count. The gauge finds its parts by name below its own object and
 * is given targets, which the bars approach only as the world is stepped. A test must therefore
 * let game time pass before it reads a fill.
 */
#include "interface/ui_steps.h"

#include <gtest/gtest.h>

#include "interface/ui_gauge_battle.h"
#include "interface/ui_step.h"
#include "support/test_world.h"

namespace {

using Pendra::UIGaugeBattle;
using Pendra::UIStep;
using Pendra::UISteps;

// A round indicator of `pips` pips made from a template, as the scene makes it.
class UIStepsTest : public ::testing::Test {
protected:
    // The template and the number of pips have to be set before EditorGenerate, which makes the
    // pips from them. The indicator belongs to the world, so the returned reference lasts as long
    // as the test.
    UISteps& Indicator(int pips) {
        engine::SceneObject& step = world->CreateTemplate("Step");
        auto& pip = step.AddComponent<UIStep>();
        pip.iStepOff = engine::Ref<engine::ui::Image>(step.CreateChild("Off").AddComponent<engine::ui::Image>());
        pip.iStepOn = engine::Ref<engine::ui::Image>(step.CreateChild("On").AddComponent<engine::ui::Image>());
        UISteps& steps = world.ObjectWith<UISteps>("UISteps");
        steps.uiStep = engine::Ref<engine::SceneObject>(step);
        steps.nbSteps = pips;
        steps.EditorGenerate();
        return steps;
    }
    // Draws the row as text, '#' for a lit pip and '.' for an unlit one. Hidden pips are missing
    // from it, so three pips with one hidden give two characters.
    static std::string Lit(const UISteps& steps) {
        std::string lit;
        for (const UIStep* pip : steps.GetSteps()) lit += pip->IsOn() ? '#' : '.';
        return lit;
    }
    TestWorld world;
};

TEST_F(UIStepsTest, GeneratedPipsStartUnlit) {
    UISteps& steps = Indicator(3);
    EXPECT_EQ(Lit(steps), "...");
    EXPECT_EQ(steps.activeSteps(), 0);
}

TEST_F(UIStepsTest, SetStepLightsThePipsUpToTheRoundAndCountsOneMore) {
    struct Case {
        int step;
        const char* lit;
        int active;
        bool full;
    };
    // The step counts from zero, so step 1 lights two pips. The count is not held to the row: step
    // 5 gives 6 on three pips, and IsFull, which needs the count to equal the pips, is then false.
    for (const Case& c : {Case{0, "#..", 1, false}, Case{1, "##.", 2, false}, Case{2, "###", 3, true},
                          Case{5, "###", 6, false}, Case{-1, "...", 0, false}}) {
        UISteps& steps = Indicator(3);
        steps.SetStep(c.step);
        EXPECT_EQ(Lit(steps), c.lit) << c.step;
        EXPECT_EQ(steps.activeSteps(), c.active) << c.step;
        EXPECT_EQ(steps.IsFull(), c.full) << c.step;
    }
}

TEST_F(UIStepsTest, StepDoneLightsTheNextPipUntilAllAreLit) {
    UISteps& steps = Indicator(3);
    steps.SetStep(0);
    steps.StepDone();
    EXPECT_EQ(Lit(steps), "##.");
    steps.StepDone();
    EXPECT_EQ(Lit(steps), "###");
    EXPECT_TRUE(steps.IsFull());
    // Unlike SetStep, StepDone stops at the end of the row: the count stays at 3 and the row stays
    // full.
    steps.StepDone();
    EXPECT_EQ(Lit(steps), "###");
    EXPECT_EQ(steps.activeSteps(), 3);
}

TEST_F(UIStepsTest, SetNbStepsReplacesThePipsAndStartsOver) {
    UISteps& steps = Indicator(3);
    steps.SetStep(2);
    steps.SetNbSteps(5);
    EXPECT_EQ(Lit(steps), ".....");
    EXPECT_EQ(steps.activeSteps(), 0);
    // Five children and not eight: the three old pips are gone, not just added to.
    EXPECT_EQ(steps.gameObject().childCount(), 5u);
}

TEST_F(UIStepsTest, HiddenPipsAreNotCounted) {
    UISteps& steps = Indicator(3);
    steps.gameObject().GetChild(2).SetActive(false);
    steps.SetStep(5);
    EXPECT_EQ(Lit(steps), "##");
    steps.SetStep(1);
    // Step 1 makes the count 2, which equals the two pips still visible, so the row is full
    // although it was made with three.
    EXPECT_TRUE(steps.IsFull());
}

class UIGaugeBattleTest : public ::testing::Test {
protected:
    UIGaugeBattleTest() {
        engine::SceneObject& object = world.Object("Gauge");
        // Kept inactive until the bars, the marker and the gauge are all in place, so the gauge
        // comes alive with its parts already there.
        object.SetActive(false);
        for (const char* name : {"IColor1", "IColor2"}) {
            auto& bar = object.CreateChild(name).AddComponent<engine::ui::Image>();
            bar.type = engine::ui::Image::Type::Filled;
            bar.fillAmount = 0.0f;
        }
        // The marker may sit at any depth.
        object.CreateChild("Middle").CreateChild("IPoint").AddComponent<engine::ui::Image>();
        gauge = &object.AddComponent<UIGaugeBattle>();
        object.SetActive(true);
    }
    TestWorld world;
    UIGaugeBattle* gauge = nullptr;
};

TEST_F(UIGaugeBattleTest, FindsItsPartsAndColoursTheBars) {
    ASSERT_NE(gauge->iColor1(), nullptr);
    ASSERT_NE(gauge->iColor2(), nullptr);
    ASSERT_NE(gauge->iPoint(), nullptr);
    // Red and blue are the gauge's own colours, used when none have been set.
    EXPECT_EQ(gauge->iColor1()->color, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(gauge->iColor2()->color, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    // New colours wait for the next Init.
    gauge->SetColors(glm::vec4(0.0f, 1.0f, 0.0f, 1.0f), glm::vec4(1.0f));
    EXPECT_EQ(gauge->iColor1()->color, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    gauge->Init();
    EXPECT_EQ(gauge->iColor1()->color, glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
}

TEST_F(UIGaugeBattleTest, ABarReachesItsTargetAtTheSetSpeedAndTheMarkerFollowsTheLeader) {
    gauge->SetPerColor1(0.8f);
    world.Step();
    // After one step the fill equals the step's length, so a bar moves by 1.0, its whole length,
    // per second.
    EXPECT_NEAR(gauge->iColor1()->fillAmount, TestWorld::STEP, 1e-5f);
    // The marker stays white while neither bar is past half; half a second later the first bar has
    // just passed it.
    EXPECT_EQ(gauge->iPoint()->color, glm::vec4(1.0f));
    world.StepSeconds(0.5f);
    EXPECT_EQ(gauge->iPoint()->color, gauge->color1);
    // The fill is now one step above 0.7, still short of the target; the next 0.1 seconds would
    // carry it past 0.8, where it must stop.
    world.StepSeconds(0.2f);
    EXPECT_LT(gauge->iColor1()->fillAmount, 0.8f);
    world.StepSeconds(0.1f);
    EXPECT_FLOAT_EQ(gauge->iColor1()->fillAmount, 0.8f);
    world.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(gauge->iColor1()->fillAmount, 0.8f);
}

TEST_F(UIGaugeBattleTest, TheSecondBarLeadsTheMarkerOnlyWhenTheFirstIsNotPastHalf) {
    gauge->SetPerColors(0.4f, 0.9f);
    world.StepSeconds(1.0f);
    EXPECT_EQ(gauge->iPoint()->color, gauge->color2);
    // The first bar wins the marker as soon as it is past half, even though 0.7 is less than the
    // second bar's 0.9.
    gauge->SetPerColor1(0.7f);
    world.StepSeconds(1.0f);
    EXPECT_EQ(gauge->iPoint()->color, gauge->color1);
}

TEST_F(UIGaugeBattleTest, ResetEmptiesTheBarsWhichGrowBackToTheirTargets) {
    gauge->SetPerColors(0.6f, 0.3f);
    world.StepSeconds(1.0f);
    // Only the fills are emptied. The targets are kept, so the bars grow back without being set
    // again.
    gauge->Reset();
    EXPECT_FLOAT_EQ(gauge->iColor1()->fillAmount, 0.0f);
    EXPECT_FLOAT_EQ(gauge->iColor2()->fillAmount, 0.0f);
    world.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(gauge->iColor1()->fillAmount, 0.6f);
    EXPECT_FLOAT_EQ(gauge->iColor2()->fillAmount, 0.3f);
}

TEST(UIGaugeBattleBadSceneTest, AGaugeWithoutItsPartsIsLoggedAndStandsStill) {
    TestWorld world;
    UIGaugeBattle& gauge = world.ObjectWith<UIGaugeBattle>("Bare");
    EXPECT_TRUE(world.HasError("UIGaugeBattle Bare: missing IColor1, IColor2 or IPoint"));
    gauge.SetPerColors(1.0f, 1.0f);
    world.StepSeconds(0.5f);
    gauge.Reset();
    // Still the value given to SetPerColors: without its parts, neither the steps nor Reset
    // changes it.
    EXPECT_FLOAT_EQ(gauge.fill1(), 1.0f);
}

}  // namespace
