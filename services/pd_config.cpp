/*
 * Turns the text of the configuration asset into a PDConfig, or into plain defaults when anything
 * about it is wrong. Load fetches and parses the text, FromJson checks and copies the top-level
 * fields, and ReadNetwork does the same for the nested ad network object. One reason string
 * travels through all of them: the first failure fills it and stops the reading, and Load logs it.
 * A configuration is therefore taken whole or not at all.
 */
#include "services/pd_config.h"

#include <string_view>

#include "engine/core/log.h"
#include "engine/data/assets.h"
#include "engine/data/resources.h"

namespace Pendra::GameUtils {

namespace {

// Reads one optional field; a present field of the wrong type is an error.
template <class T>
bool ReadField(const nlohmann::json& json, std::string_view name, T& out, std::string& reason) {
    const auto it = json.find(name);
    // The default already in out stands. A misspelled key in the file also ends up here, so it
    // passes without an error.
    if (it == json.end()) return true;
    const nlohmann::json& value = *it;
    bool ok = false;
    // bool must be tested first: it counts as an integral type too, and would otherwise be
    // required to be a JSON number.
    if constexpr (std::is_same_v<T, bool>) {
        ok = value.is_boolean();
    } else if constexpr (std::is_same_v<T, std::string>) {
        ok = value.is_string();
    } else if constexpr (std::is_integral_v<T>) {
        // An integer field refuses 2.0, while the floating-point branch below takes both 60 and
        // 60.5.
        ok = value.is_number_integer();
    } else {
        ok = value.is_number();
    }
    if (!ok) {
        reason = "\"" + std::string(name) + "\" has the wrong type";
        return false;
    }
    out = value.get<T>();
    return true;
}

// Writes straight into network, so a failure can leave it partly filled. FromJson passes a member
// of its own local object, which it drops on failure.
bool ReadNetwork(const nlohmann::json& json, LocalAdNetworkConfig& network, std::string& reason) {
    const auto it = json.find("localAdNetwork");
    if (it == json.end()) return true;
    if (!it->is_object()) {
        reason = "\"localAdNetwork\" is not an object";
        return false;
    }
    const nlohmann::json& n = *it;
    if (!(ReadField(n, "loadLatency", network.loadLatency, reason) &&
          ReadField(n, "failureRate", network.failureRate, reason) &&
          ReadField(n, "displayFailureRate", network.displayFailureRate, reason) &&
          ReadField(n, "interstitialLength", network.interstitialLength, reason) &&
          ReadField(n, "rewardedLength", network.rewardedLength, reason) &&
          ReadField(n, "revenueMin", network.revenueMin, reason) &&
          ReadField(n, "revenueMax", network.revenueMax, reason) &&
          ReadField(n, "countryCode", network.countryCode, reason) &&
          ReadField(n, "networkName", network.networkName, reason))) {
        // Puts the object's name in front, giving for example: localAdNetwork: "loadLatency" has
        // the wrong type.
        reason = "localAdNetwork: " + reason;
        return false;
    }
    // The negated form also catches NaN, for which every comparison is false. The ends 0 and 1 are
    // accepted.
    const auto outside = [](float v) { return !(v >= 0.0f && v <= 1.0f); };
    if (outside(network.failureRate) || outside(network.displayFailureRate)) {
        reason = "localAdNetwork: a failure rate is outside [0, 1]";
        return false;
    }
    if (!(network.loadLatency >= 0.0f) || !(network.interstitialLength >= 0.0f) ||
        !(network.rewardedLength >= 0.0f)) {
        reason = "localAdNetwork: a time is negative";
        return false;
    }
    // Checked after defaults are merged in: a file giving only revenueMin 0.001 fails, because the
    // default revenueMax of 0.00006 is below it. Equal ends are allowed.
    if (!(network.revenueMin >= 0.0) || !(network.revenueMax >= network.revenueMin)) {
        reason = "localAdNetwork: the revenue range is not 0 <= revenueMin <= revenueMax";
        return false;
    }
    return true;
}

}  // namespace

bool PDConfig::FromJson(const nlohmann::json& json, PDConfig& config, std::string& reason) {
    if (!json.is_object()) {
        reason = "not a JSON object";
        return false;
    }
    // Starts from the defaults, not from the caller's config, so a field absent from the JSON goes
    // back to its default on success.
    PDConfig read;
    const bool ok = ReadField(json, "SoundEffect", read.SoundEffect, reason) &&
                    ReadField(json, "SoundMusic", read.SoundMusic, reason) &&
                    ReadField(json, "Vibration", read.Vibration, reason) &&
                    ReadField(json, "InterstitialInterval", read.InterstitialInterval, reason) &&
                    ReadField(json, "rewardedResetDelay", read.rewardedResetDelay, reason) &&
                    ReadField(json, "BannerDisplayOnInit", read.BannerDisplayOnInit, reason) &&
                    ReadField(json, "activeLogs", read.activeLogs, reason) &&
                    ReadField(json, "AndroidInterstitial", read.AndroidInterstitial, reason) &&
                    ReadField(json, "AndroidRewarded", read.AndroidRewarded, reason) &&
                    ReadField(json, "AndroidBanner", read.AndroidBanner, reason) &&
                    ReadField(json, "AmazonAndroidAppID", read.AmazonAndroidAppID, reason) &&
                    ReadField(json, "AmazonAndroidInterstitial", read.AmazonAndroidInterstitial, reason) &&
                    ReadField(json, "AmazonAndroidRewarded", read.AmazonAndroidRewarded, reason) &&
                    ReadField(json, "AmazonAndroidBanner", read.AmazonAndroidBanner, reason) &&
                    ReadField(json, "deviceKey", read.deviceKey, reason) &&
                    ReadField(json, "SDK_KEY", read.SDK_KEY, reason) &&
                    ReadField(json, "DATA_PRIVACY_URL", read.DATA_PRIVACY_URL, reason) &&
                    ReadNetwork(json, read.localAdNetwork, reason);
    if (!ok) return false;
    if (!(read.InterstitialInterval >= 0.0f)) {
        reason = "\"InterstitialInterval\" is negative";
        return false;
    }
    // Assigned only after every check has passed, so a failed read leaves the caller's object as
    // it was.
    config = std::move(read);
    return true;
}

PDConfig PDConfig::Load(engine::Resources& resources) {
    const std::string file = std::string(RESOURCE_PATH) + ".json";
    const auto text = resources.Load<engine::TextAsset>(RESOURCE_PATH);
    if (!text) {
        engine::Log::Error("[GameUtils] " + file + ": missing; every ad format off, every switch on");
        return PDConfig{};
    }
    // The false turns exceptions off: malformed text gives a discarded value, tested on the next
    // line.
    const nlohmann::json json = nlohmann::json::parse(text->text, nullptr, false);
    std::string reason = json.is_discarded() ? "not valid JSON" : "";
    PDConfig config;
    if (reason.empty() && FromJson(json, config, reason)) return config;
    // The reasons name fields but never quote their values, which keeps the account key out of the
    // log.
    engine::Log::Error("[GameUtils] " + file + ": " + reason + "; every ad format off, every switch on");
    return PDConfig{};
}

}  // namespace Pendra::GameUtils
