/*
 * Records analytics and attribution events and keeps the latest ad records in memory. The Report
 * methods and MmpManager build event names and end in Write, which checks consent, traces the
 * event and appends it to the log file. Ad records take a separate path and never reach the file
 * from here.
 */
#include "services/analytics_manager.h"

#include "engine/core/engine.h"
#include "engine/data/rotating_log.h"
#include "services/pd_data_manager.h"
#include "services/pd_manager.h"

namespace Pendra::GameUtils {

namespace {

// Gives 0 when the device layer has no clock, so an event is still written.
std::int64_t UtcSeconds() {
    const auto& clock = engine::GetDevices().clock;
    return clock ? clock->UtcSeconds() : 0;
}

}  // namespace

void AnalyticsManager::Awake() {
    if (PDManager* facade = OwnFacade()) facade->analyticsManager = engine::Ref<AnalyticsManager>(this);
}

// A missing facade or data manager counts as consent; once there is one, its stored choice
// decides.
bool AnalyticsManager::Consented() const {
    const PDManager* facade = PDManager::Get();
    return !facade || !facade->dataManager || facade->dataManager->GetGdprAnalytics();
}

// An empty path means there is no profile folder, and Write then skips the file.
std::filesystem::path AnalyticsManager::FilePath() const {
    const PDManager* facade = PDManager::Get();
    if (!facade || facade->profileFolder.empty()) return {};
    return facade->profileFolder / FILE_NAME;
}

void AnalyticsManager::LogEvent(const std::string& name, const nlohmann::json& params) { Write(name, params, false); }

void AnalyticsManager::AttributionEvent(const std::string& name) { Write(name, nlohmann::json::object(), true); }

void AnalyticsManager::Write(const std::string& name, const nlohmann::json& params, bool attribution) {
    // Without the player's consent nothing is recorded, not even locally.
    if (!Consented()) return;
    engine::Trace::Emit("analytics", [&] {
        engine::TraceFields fields{{"event", name}, {"params", params}};
        if (attribution) fields["attribution"] = true;
        return fields;
    });
    // Counted before the file is touched, so events without a profile folder or with a failed
    // append are included.
    ++_written;
    const std::filesystem::path path = FilePath();
    if (path.empty()) return;
    // The ordered form keeps event, params and time in this order in each line.
    nlohmann::ordered_json line{{"event", name}, {"params", params}, {"time", UtcSeconds()}};
    if (attribution) line["attribution"] = true;
    std::string error;
    const bool written = engine::AppendLogLine(path, line.dump(), {maxFileBytes, KEPT_FILES}, error);
    // Only the first error of a run is logged, or a full disk would add an error for every event.
    // An error can come with a written line; the message tells the two cases apart.
    if (!error.empty() && !_reportedWriteError) {
        _reportedWriteError = true;
        engine::Log::Error("[Analytics] " + error + (written ? "; the file grows on" : "; events are not kept"));
    }
}

void AnalyticsManager::ReportGameStart(int level) { LogEvent("game_start", {{"level", level}}); }

void AnalyticsManager::ReportGameEnd(bool levelComplete, int score) {
    LogEvent("game_end", {{"won", levelComplete}, {"score", score}});
}

void AnalyticsManager::ReportImpression(const std::string& format) {
    // A banner reports its loading as its show.
    LogEvent(format == "banner" ? "banner_show" : format + "_impression");
}

void AnalyticsManager::ReportClick(const std::string& format) { LogEvent(format + "_click"); }

// Any format other than the two full-screen ones goes to the banner list, and AdRecords reads it
// back by the same rule.
void AnalyticsManager::AddAdRecord(const std::string& format, const AdRecord& record) {
    std::vector<AdRecord>& records = format == "interstitial" ? _interstitialRecords
                                     : format == "rewarded"   ? _rewardedRecords
                                                              : _bannerRecords;
    // At 64 records the oldest, at the front, makes room for the new one.
    if (records.size() >= AD_RECORDS_KEPT) records.erase(records.begin());
    records.push_back(record);
}

const std::vector<AdRecord>& AnalyticsManager::AdRecords(const std::string& format) const {
    if (format == "interstitial") return _interstitialRecords;
    if (format == "rewarded") return _rewardedRecords;
    return _bannerRecords;
}

void MmpManager::Awake() {
    if (PDManager* facade = OwnFacade()) facade->mmpManager = engine::Ref<MmpManager>(this);
}

// Goes through the analytics manager, so the player's consent applies here too; without that
// manager the event is dropped.
void MmpManager::SendEvent(const std::string& name) const {
    const PDManager* facade = PDManager::Get();
    if (facade && facade->analyticsManager) facade->analyticsManager->AttributionEvent(name);
}

// Only an exact match sends: launch 5 gives "5_launch_count", launch 4 nothing.
void MmpManager::CheckLaunchCount(int launchCount) const {
    for (const int milestone : launchCountMilestones) {
        if (milestone == launchCount) {
            SendEvent(std::to_string(launchCount) + "_launch_count");
            return;
        }
    }
}

}  // namespace Pendra::GameUtils
