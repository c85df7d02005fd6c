/*
 * Calls the vibration manager of a running game and checks which haptics reach a recording device.
 * A request passes the stored switch, the configuration switch and a repeat limit before it is
 * played and traced.
 */
#include "services/vibration_manager.h"

#include <gtest/gtest.h>

#include "services/pd_data_manager.h"
#include "tests/services/services_fixture.h"

namespace services_test {
namespace {

using Pendra::GameUtils::VibrationManager;
using engine::HapticPreset;

class VibrationManagerTest : public ::testing::Test {
protected:
    Content content;
    std::shared_ptr<engine::MemorySettingsStore> store = NewStore();
};

TEST_F(VibrationManagerTest, EveryPresetPlaysItsHapticAndTracesItsName) {
    GameRun run(content, store);
    VibrationManager& vibration = *run.facade().vibrationManager;
    // Ties each method to the preset the device should get and the name the trace should show.
    const std::vector<std::pair<void (VibrationManager::*)(float, const std::string&), std::pair<HapticPreset, const char*>>>
        presets{
            {&VibrationManager::LightImpact, {HapticPreset::Light, "LightImpact"}},
            {&VibrationManager::MediumImpact, {HapticPreset::Medium, "MediumImpact"}},
            {&VibrationManager::HeavyImpact, {HapticPreset::Heavy, "HeavyImpact"}},
            {&VibrationManager::SoftImpact, {HapticPreset::Soft, "SoftImpact"}},
            {&VibrationManager::RigidImpact, {HapticPreset::Rigid, "RigidImpact"}},
            {&VibrationManager::Failure, {HapticPreset::Failure, "Failure"}},
            {&VibrationManager::Selection, {HapticPreset::Selection, "Selection"}},
            {&VibrationManager::Success, {HapticPreset::Success, "Success"}},
            {&VibrationManager::Warning, {HapticPreset::Warning, "Warning"}},
        };
    // The nine calls share one key and no time passes between them. They all play because the
    // limit counts preset and key together.
    for (const auto& [call, expected] : presets) (vibration.*call)(0.03f, "Money");
    ASSERT_EQ(run.devices().haptics->played.size(), presets.size());
    const auto traced = run.Trace("haptic");
    ASSERT_EQ(traced.size(), presets.size());
    // Both lists keep the order of the calls, so one index matches them; the sizes were asserted
    // first.
    for (std::size_t i = 0; i < presets.size(); ++i) {
        EXPECT_EQ(run.devices().haptics->played[i], presets[i].second.first);
        EXPECT_EQ(traced[i].at("preset"), presets[i].second.second);
        EXPECT_EQ(traced[i].at("key"), "Money");
    }
}

TEST_F(VibrationManagerTest, AKeyDoesNotVibrateAgainWithinItsDelta) {
    GameRun run(content, store);
    VibrationManager& vibration = *run.facade().vibrationManager;
    vibration.LightImpact(0.5f, "Money");
    vibration.LightImpact(0.5f, "Money");
    vibration.LightImpact(0.5f, "Coins");   // another key
    vibration.MediumImpact(0.5f, "Money");  // another preset
    // Four requests give three haptics: only the second, with the same preset and key as the
    // first, is dropped.
    EXPECT_EQ(run.devices().haptics->played.size(), 3u);
    // Longer than the 0.5 second delta, so the first pair may play again.
    run.StepSeconds(0.6f);
    vibration.LightImpact(0.5f, "Money");
    EXPECT_EQ(run.devices().haptics->played.size(), 4u);
}

TEST_F(VibrationManagerTest, EitherSwitchOffMeansNoVibration) {
    {
        GameRun run(content, store);
        run.facade().dataManager->SetVibration(false);
        run.facade().vibrationManager->HeavyImpact(0.03f, "");
        EXPECT_TRUE(run.devices().haptics->played.empty());
    }
    Content noVibration;
    noVibration.WriteJson("PDConfig.json", {{"Vibration", false}});
    // A new store is needed here: the fixture's one holds vibration off from the run above, which
    // would hide whether the configuration alone is enough.
    GameRun run(noVibration, NewStore());
    run.facade().vibrationManager->HeavyImpact(0.03f, "");
    EXPECT_TRUE(run.devices().haptics->played.empty());
}

}  // namespace
}  // namespace services_test
