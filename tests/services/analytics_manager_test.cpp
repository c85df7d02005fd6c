/*
 * Overfills the ad record lists of one AnalyticsManager and checks what is left in each. A format
 * has its own list and its own limit, and a format that was never fed gives an empty list.
 */
#include "services/analytics_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_world.h"

namespace {

using Pendra::GameUtils::AdRecord;
using Pendra::GameUtils::AnalyticsManager;

// A session of many ads keeps the latest records of each format, not all.
TEST(AnalyticsManagerTest, AdRecordsKeepTheLatestOfEachFormat) {
    TestWorld world;
    AnalyticsManager& analytics = world.ObjectWith<AnalyticsManager>("Analytics");
    // Five times the limit, because "rewarded" gets a record only for even i and must overflow as
    // well.
    const int shown = static_cast<int>(AnalyticsManager::AD_RECORDS_KEPT) * 5;
    for (int i = 0; i < shown; ++i) {
        AdRecord record;
        record.revenue = i;
        record.adUnitIdentifier = "unit-" + std::to_string(i);
        analytics.AddAdRecord("interstitial", record);
        if (i % 2 == 0) analytics.AddAdRecord("rewarded", record);
    }
    const auto& interstitials = analytics.AdRecords("interstitial");
    ASSERT_EQ(interstitials.size(), AnalyticsManager::AD_RECORDS_KEPT);
    // With a limit of N the revenues run from 0 to 5N - 1, so the oldest survivor is 4N.
    EXPECT_EQ(interstitials.front().revenue, shown - static_cast<int>(AnalyticsManager::AD_RECORDS_KEPT));
    EXPECT_EQ(interstitials.back().adUnitIdentifier, "unit-" + std::to_string(shown - 1));
    EXPECT_EQ(analytics.AdRecords("rewarded").size(), AnalyticsManager::AD_RECORDS_KEPT);
    // The last even i is shown - 2 only while shown is even, so this line relies on an even
    // AD_RECORDS_KEPT.
    EXPECT_EQ(analytics.AdRecords("rewarded").back().revenue, shown - 2);
    EXPECT_TRUE(analytics.AdRecords("banner").empty());
}

}  // namespace
