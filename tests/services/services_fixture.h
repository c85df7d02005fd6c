/*
 * Content owns the folders on disk, and GameRun plays one run of the game over them. Building a
 * GameRun makes the devices and the world, installs the settings store, opens the trace and then
 * starts the facade, so files and stored values that the start should see must be written before.
 * Content should be declared first and so outlive its runs, because its destructor deletes the
 * folders they use. A test plays a restart by giving the same store to a second GameRun.
 */
#pragma once
// A services facade in a test world: a temporary content folder the test
// fills (configuration, translation tables, clips), an in-memory settings
// store that can outlive one world to play a restart, null devices and the
// profile folder where analytics.jsonl is written.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "support/process_token.h"
#include "engine/data/resources.h"
#include "engine/data/settings_store.h"
#include "engine/device/null_devices.h"
#include "scene/services_scene.h"
#include "services/a_data_manager.h"
#include "services/pd_manager.h"
#include "support/test_world.h"

namespace services_test {

namespace fs = std::filesystem;

// The whole ad network on and instant unless a test says otherwise.
inline nlohmann::json AdsConfig() {
    // Equal lowest and highest revenue leave a single possible amount, so tests can expect exact
    // sums. The interstitial's length of 2 seconds is what tests count on when they wait for it to
    // become closable.
    return {{"AndroidInterstitial", "inter-unit"},
            {"AndroidRewarded", "rewarded-unit"},
            {"AndroidBanner", "banner-unit"},
            {"InterstitialInterval", 30.0},
            {"SDK_KEY", "test-key"},
            {"DATA_PRIVACY_URL", "https://example.org/privacy"},
            {"localAdNetwork",
             {{"loadLatency", 0.1},
              {"failureRate", 0.0},
              {"interstitialLength", 2.0},
              {"rewardedLength", 3.0},
              {"revenueMin", 0.00004},
              {"revenueMax", 0.00004},
              {"countryCode", "FR"},
              {"networkName", "HouseAds"}}}};
}

class Content {
public:
    // The process token keeps test programs running side by side apart, and the counter separates
    // several Contents within one process. A folder left under the same name is cleared first.
    Content() {
        static int counter = 0;
        root_ = fs::temp_directory_path() /
                ("trapdoor-services-" + testing_support::ProcessToken() + "-" + std::to_string(counter++));
        fs::remove_all(root_);
        fs::create_directories(root_ / "content");
        fs::create_directories(root_ / "profile");
    }
    // The error code form does not throw on a file system error, which would end the program if it
    // left a destructor.
    ~Content() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    // Two copies would share one folder, and the first to be destroyed would delete it under the
    // other.
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;

    fs::path contentDir() const { return root_ / "content"; }
    fs::path profileDir() const { return root_ / "profile"; }

    // Creates missing parent folders, so callers can name a nested path directly. The stream is a
    // temporary that closes at the end of its statement, so the text is written out on return.
    // Binary mode keeps the bytes of a clip unchanged.
    void Write(const std::string& relative, const std::string& text) const {
        const fs::path path = contentDir() / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void WriteJson(const std::string& relative, const nlohmann::json& json) const { Write(relative, json.dump()); }
    // A short mono 16-bit clip.
    void WriteClip(const std::string& relative) const {
        // 441 samples at 44100 a second last 10 milliseconds and take 882 bytes.
        const std::vector<std::int16_t> samples(441, 1000);
        const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
        std::string bytes;
        // WAV numbers are little-endian, so the bytes are put out lowest first whatever the
        // machine's own order. 44100 is 0xAC44 and becomes 44 AC 00 00.
        auto put32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        };
        auto put16 = [&](std::uint16_t v) {
            bytes.push_back(static_cast<char>(v & 0xFF));
            bytes.push_back(static_cast<char>(v >> 8));
        };
        bytes += "RIFF";
        // The size counts everything after these first 8 bytes: 36 bytes of header and 882 of
        // samples make 918.
        put32(36 + dataBytes);
        bytes += "WAVEfmt ";
        // The format block is 16 bytes long: PCM, one channel, the sample rate, bytes per second,
        // bytes per frame and bits per sample. The rate, frame size and bit depth depend on each
        // other, so change them together.
        put32(16);
        put16(1);
        put16(1);
        put32(44100);
        put32(44100 * 2);
        put16(2);
        put16(16);
        bytes += "data";
        put32(dataBytes);
        for (const std::int16_t s : samples) put16(static_cast<std::uint16_t>(s));
        Write(relative, bytes);
    }

    // The analytics file's lines, parsed.
    std::vector<nlohmann::json> AnalyticsLines() const {
        // The file is read afresh on each call, so a later call sees newer events. A run that
        // logged nothing may have no file, and the result is then empty. A line that is not valid
        // JSON throws and fails the test.
        std::vector<nlohmann::json> lines;
        std::ifstream file(profileDir() / "analytics.jsonl");
        std::string line;
        while (std::getline(file, line)) {
            if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
        }
        return lines;
    }
    std::vector<std::string> AnalyticsEvents(bool attribution) const {
        std::vector<std::string> names;
        for (const auto& line : AnalyticsLines()) {
            // A line without the flag counts as false, so each line belongs to exactly one of the
            // two lists.
            if (line.value("attribution", false) == attribution) names.push_back(line.at("event"));
        }
        return names;
    }

private:
    fs::path root_;
};

// One run of the game: a world, its devices and the facade.
class GameRun {
public:
    GameRun(const Content& content, std::shared_ptr<engine::ISettingsStore> store,
        const std::string& systemLanguage = "en")
        : devices_(MakeDevices(systemLanguage)), world_(devices_.devices()) {
        // Has to come before the facade starts, as its services read stored values while starting.
        // The store is held statically and stays in place until another call replaces it.
        Pendra::ADataManager::SetSettingsStore(std::move(store));
        // Opened before the facade is made, so that events from the start are in the trace too.
        world_->trace().OpenMemory();
        resources_ = std::make_shared<engine::Resources>(content.contentDir());
        facade_ = Pendra::GameUtils::PDBootstrapper::ExecutePDManager(
            world_.world(), {resources_, content.profileDir()});
    }

    testing_support::TestWorld& world() { return world_; }
    engine::NullDevices& devices() { return devices_; }
    Pendra::GameUtils::PDManager& facade() { return *facade_; }
    std::shared_ptr<engine::Resources> resources() const { return resources_; }
    void Step(int frames = 1) { world_.Step(frames); }
    void StepSeconds(float seconds) { world_.StepSeconds(seconds); }

    std::vector<nlohmann::ordered_json> Trace(const std::string& ev) const {
        std::vector<nlohmann::ordered_json> out;
        for (auto& event : world_.TraceEvents()) {
            if (event.at("ev") == ev) out.push_back(event);
        }
        return out;
    }

private:
    // Static, because it runs in the initializer list before any member exists. The fixed clock
    // gives tests exact times to compare.
    static engine::NullDevices MakeDevices(const std::string& systemLanguage) {
        engine::NullDevices devices;
        devices.language = std::make_shared<engine::FixedLanguage>(systemLanguage);
        devices.clock->SetUtcSeconds(1'800'000'000);
        return devices;
    }

    // Members are built in this order, and the world takes its devices from devices_, so devices_
    // must stay first.
    engine::NullDevices devices_;
    testing_support::TestWorld world_;
    std::shared_ptr<engine::Resources> resources_;
    // Not owned here. The facade lives in world_ and is gone once the run is destroyed.
    Pendra::GameUtils::PDManager* facade_ = nullptr;
};

inline std::shared_ptr<engine::MemorySettingsStore> NewStore() { return std::make_shared<engine::MemorySettingsStore>(); }

}  // namespace services_test
