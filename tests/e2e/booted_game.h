#pragma once
// The shipped game booted headless on a phone-sized screen, with a seeded
// world and a settings store in memory, for the tests that play it by keys
// and pad through its real screens.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "core/game.h"
#include "engine/data/resources.h"
#include "engine/data/settings_store.h"
#include "engine/scene3d/mesh.h"
#include "engine/ui/focus.h"
#include "engine/ui/screen.h"
#include "progression/a_resources_manager.h"
#include "progression/content/content_factories.h"
#include "progression/daily_popup.h"
#include "scene/game_boot.h"
#include "support/test_world.h"
#include "support/game_resources.h"

namespace e2e_test {

class BootedGame {
public:
    static constexpr int WIDTH = 540;
    static constexpr int HEIGHT = 960;

    // False (with the reason in `error`) when the game did not boot.
    bool Boot(std::uint32_t seed, std::string& error) {
        screen_ = std::make_unique<engine::ScreenSizeScope>(engine::ScreenSize{WIDTH, HEIGHT});
        world_.world().random().SetSeed(seed);
        resources_ = testing_support::DefaultGameResources(std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "content");
        settings_ = std::make_shared<engine::MemorySettingsStore>();
        Pendra::GameUtils::ServicesSetup services;
        services.resources = resources_;
        scene_ = Pendra::BootGame(world_.world(), settings_, services);
        if (!scene_.game) error = "the game did not boot";
        return static_cast<bool>(scene_.game);
    }
    ~BootedGame() { Pendra::AResourcesManager::SetDefaultResources(nullptr); }

    // The first frame, with the daily popup closed as the player would.
    void FirstFrame() {
        world_.Step();
        if (game().dailyPopup && game().dailyPopup->isDisplayed) game().dailyPopup->Hide();
        world_.StepSeconds(1.5f);
    }

    Pendra::Game& game() { return *scene_.game; }
    TestWorld& world() { return world_; }
    engine::MemorySettingsStore& settings() { return *settings_; }
    engine::FocusNavigator& navigator() { return engine::FocusNavigator::For(world_.world()); }
    const engine::Object* Focused() {
        const auto target = navigator().Focused();
        return target ? target->owner.get() : nullptr;
    }
    std::string FocusedName() {
        const auto* component = dynamic_cast<const engine::Component*>(Focused());
        std::string name = component ? component->gameObject().name : "none";
        if (engine::FocusScope* owner = navigator().Owner()) name += " in " + owner->gameObject().name;
        return name;
    }

    // A key pressed and let go, then a frame for what it did to show.
    void Key(const std::string& key) {
        engine::InputFrame frame;
        frame.keys.push_back(engine::KeyEvent{key, true});
        frame.keys.push_back(engine::KeyEvent{key, false});
        world_.StepWithInput(frame);
        world_.Step();
    }
    void Pad(engine::PadButton button) {
        engine::InputFrame frame;
        frame.pads.push_back(engine::PadEvent{engine::PadEvent::Kind::Button, 0, button, true});
        frame.pads.push_back(engine::PadEvent{engine::PadEvent::Kind::Button, 0, button, false});
        world_.StepWithInput(frame);
        world_.Step();
    }
    void PlugPad() {
        engine::InputFrame frame;
        frame.pads.push_back(engine::PadEvent{engine::PadEvent::Kind::Added, 0});
        world_.StepWithInput(frame);
    }

private:
    TestWorld world_;
    std::unique_ptr<engine::ScreenSizeScope> screen_;
    std::shared_ptr<engine::Resources> resources_;
    std::shared_ptr<engine::MemorySettingsStore> settings_;
    Pendra::GameScene scene_;
};

}  // namespace e2e_test
