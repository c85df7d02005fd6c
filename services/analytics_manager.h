#pragma once
// Analytics and attribution, kept on the player's machine: one JSON line per
// event (name, parameters, time, and "attribution": true for attribution
// events) appended to analytics.jsonl in the profile folder, while the player
// consents to analytics. Every event is also a trace line. The file is kept
// small: past MAX_FILE_BYTES it moves aside as analytics.1.jsonl, and the
// KEPT_FILES latest such files stay.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/base_manager.h"

namespace Pendra::GameUtils {

// One ad impression's record, as the ad network reports it.
struct AdRecord {
    double revenue = 0.0;
    std::string countryCode;
    std::string networkName;
    std::string networkPlacement;
    std::string adUnitIdentifier;
    std::string creativeIdentifier;
};

class AnalyticsManager : public engine::ComponentT<AnalyticsManager, BaseManager> {
public:
    static constexpr const char* FILE_NAME = "analytics.jsonl";
    static constexpr std::uintmax_t MAX_FILE_BYTES = 1u << 20;
    static constexpr int KEPT_FILES = 3;

    void Awake() override;

    // Appends the event when the player consents to analytics.
    void LogEvent(const std::string& name, const nlohmann::json& params = nlohmann::json::object());
    // An attribution event, by name only.
    void AttributionEvent(const std::string& name);

    void ReportGameStart(int level);
    void ReportGameEnd(bool levelComplete, int score);
    // `format` is "interstitial", "rewarded" or "banner".
    void ReportImpression(const std::string& format);
    void ReportClick(const std::string& format);
    void AddAdRecord(const std::string& format, const AdRecord& record);

    // The latest ad records of this visit, per format: at most AD_RECORDS_KEPT,
    // so a long session does not grow with every ad it shows.
    static constexpr std::size_t AD_RECORDS_KEPT = 64;
    const std::vector<AdRecord>& AdRecords(const std::string& format) const;
    // Events written or refused this run, for the debugger and tests.
    int writtenCount() const { return _written; }
    std::filesystem::path FilePath() const;

    // The size past which the file moves aside; tests make it small.
    std::uintmax_t maxFileBytes = MAX_FILE_BYTES;

private:
    void Write(const std::string& name, const nlohmann::json& params, bool attribution);
    bool Consented() const;

    std::vector<AdRecord> _interstitialRecords;
    std::vector<AdRecord> _rewardedRecords;
    std::vector<AdRecord> _bannerRecords;
    int _written = 0;
    bool _reportedWriteError = false;
};

// The attribution service: started by the ads layer, reached for milestones.
class MmpManager : public engine::ComponentT<MmpManager, BaseManager> {
public:
    void Awake() override;
    void StartService() { started = true; }
    // Sends the attribution event `name`.
    void SendEvent(const std::string& name) const;
    // The launch-count milestones of the facade's first frame.
    void CheckLaunchCount(int launchCount) const;

    bool started = false;
    const std::vector<int> launchCountMilestones{1, 3, 5, 10};
};

}  // namespace Pendra::GameUtils
