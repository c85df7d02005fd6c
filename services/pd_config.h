#pragma once
// The services layer's configuration, read from content/PDConfig.json: the
// master switches of the sound, music and vibration features, the advertising
// pacing, the unit identifiers of each ad format (empty = format off), the ad
// network's account key and the privacy page, and the settings of the local
// ad network that stands in for a real one.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class Resources;
}

namespace Pendra::GameUtils {

// Bit flags of PDConfig::activeLogs.
enum class PDLogCategories : std::int32_t { GUResourceLoad = 1, GURequests = 2, ApplovinMax = 4 };

// How the local ad network behaves; all times in real seconds.
struct LocalAdNetworkConfig {
    float loadLatency = 1.0f;      // from a load request to loaded (or failed)
    float failureRate = 0.0f;         // chance in [0, 1] that a load fails
    float displayFailureRate = 0.0f;  // chance in [0, 1] that a loaded ad fails to show
    float interstitialLength = 5.0f;  // countdown before an interstitial may be closed
    float rewardedLength = 15.0f;     // watch time that earns the reward
    double revenueMin = 0.00002;   // revenue of one impression, drawn in [min, max]
    double revenueMax = 0.00006;
    std::string countryCode = "FR";
    std::string networkName = "HouseAds";
};

struct PDConfig {
    // Version of the services layer shown in the settings panel's version line.
    static constexpr const char* VERSION = "1.40.0";
    // The resource path of the configuration asset.
    static constexpr const char* RESOURCE_PATH = "PDConfig";

    bool SoundEffect = true;
    bool SoundMusic = true;
    bool Vibration = true;
    float InterstitialInterval = 60.0f;
    bool rewardedResetDelay = false;
    bool BannerDisplayOnInit = false;
    std::int32_t activeLogs = 0;

    std::string AndroidInterstitial;
    std::string AndroidRewarded;
    std::string AndroidBanner;
    std::string AmazonAndroidAppID;
    std::string AmazonAndroidInterstitial;
    std::string AmazonAndroidRewarded;
    std::string AmazonAndroidBanner;
    std::string deviceKey;

    // The ad network's account key: a secret, never logged or shown.
    std::string SDK_KEY;
    std::string DATA_PRIVACY_URL;

    LocalAdNetworkConfig localAdNetwork;

    bool HasLog(PDLogCategories category) const {
        return (activeLogs & static_cast<std::int32_t>(category)) != 0;
    }

    // Reads the fields of a configuration object. Absent fields keep their
    // defaults; a field of the wrong type is an error (reason set, false).
    static bool FromJson(const nlohmann::json& json, PDConfig& config, std::string& reason);
    // The configuration asset "PDConfig" of the resource folders. Missing or
    // malformed: the defaults (every ad format off, every master switch on)
    // and one error line naming the file.
    static PDConfig Load(engine::Resources& resources);
};

}  // namespace Pendra::GameUtils
