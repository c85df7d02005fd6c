#pragma once
// The in-match screen in a test world. `HudScreen` builds it alone, with no
// match behind it; `AdsNetwork` adds the services facade with an instant
// local ad network, so a rewarded ad can be watched or closed early.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/match_fixture.h"
#include "engine/core/engine.h"
#include "engine/data/resources.h"
#include "engine/data/settings_store.h"
#include "interface/menu_game.h"
#include "progression/daily_popup.h"
#include "scene/services_scene.h"
#include "scene/ui_match.h"
#include "services/a_data_manager.h"
#include "services/ads_manager.h"
#include "services/local_ad_network.h"
#include "services/pd_manager.h"
#include "support/test_world.h"
#include "support/ui_input.h"
#include "tests/services/services_fixture.h"

namespace interface_test {

inline std::vector<nlohmann::ordered_json> Events(const TestWorld& world, const std::string& ev) {
    std::vector<nlohmann::ordered_json> found;
    for (auto& event : world.TraceEvents()) {
        if (event.value("ev", "") == ev) found.push_back(event);
    }
    return found;
}

// A match at its first Answering, with the daily popup of the first launch
// closed as the player would close it before playing.
inline void StartMatch(testing_support::MatchFixture& match, int round = 0) {
    match.EnterHome(round);
    if (Pendra::DailyPopup* popup = match.game().dailyPopup.get()) popup->gameObject().SetActive(false);
    match.game().SetState(Pendra::Game::States::Playing);
    match.StepUntil([&] { return match.map().state() == Pendra::Map::States::Answering; }, 5.0f);
}

// The services facade with its ad network loaded. Build it in the world
// before the screen, or after: the screen reaches it through the facade.
class AdsNetwork {
public:
    explicit AdsNetwork(engine::World& world) {
        content_.WriteJson("PDConfig.json", services_test::AdsConfig());
        resources_ = std::make_shared<engine::Resources>(content_.contentDir());
        facade_ = Pendra::GameUtils::PDBootstrapper::ExecutePDManager(world, {resources_, content_.profileDir()});
    }
    Pendra::GameUtils::AdsManager& ads() { return *facade_->adsManager; }
    Pendra::GameUtils::LocalAdNetwork& network() { return *ads().network; }
    bool Ready() { return ads().IsRewardBasedVideo(); }

private:
    services_test::Content content_;
    std::shared_ptr<engine::Resources> resources_;
    Pendra::GameUtils::PDManager* facade_ = nullptr;
};

// The screen alone, awake and shown, without any pictures.
class HudScreen {
public:
    explicit HudScreen(bool withAds = false) {
        // Bonus counts start from nothing in every test.
        Pendra::ADataManager::SetSettingsStore(std::make_shared<engine::MemorySettingsStore>());
        if (withAds) {
            ads_ = std::make_unique<AdsNetwork>(world_.world());
            world_.StepSeconds(0.5f);  // the formats load
        }
        engine::SceneObject& root = world_.Object("Game");
        root.SetActive(false);
        hud_ = &Pendra::BuildUIMatch(root, nullptr);
        root.SetActive(true);
        world_.Step();
    }
    TestWorld& world() { return world_; }
    Pendra::MenuGame& hud() { return *hud_; }
    AdsNetwork& ads() { return *ads_; }

private:
    TestWorld world_;
    std::unique_ptr<AdsNetwork> ads_;
    Pendra::MenuGame* hud_ = nullptr;
};

}  // namespace interface_test
