// The ad manager's memory check reports what it found to Firebase as "MemoryInfo", straight to the
// SDK, with the figure's label as "lowMemory".
#include <gmock/gmock.h>

#include "ads/ads_fixture.h"
#include "support/analytics_log.h"

using ::testing::ElementsAre;

namespace {
struct MemoryEventTest : ads_test::AdsTest {};
}  // namespace

TEST_F(MemoryEventTest, EachMemoryCheckSendsItsLabel) {
  BuildAds();
  testing_support::AnalyticsLog analytics;
  ads->isLowMemoryAnalytics = true;
  for (long long freeKB : {240LL * 1024, 600LL * 1024}) {
    SetFreeMemoryKB(freeKB);
    ads->IsLowMemory(250);
  }
  ads->isLowMemoryAnalytics = false;
  ads->IsLowMemory(250);
  std::vector<std::string> sent;
  for (const sdk::LoggedEvent& e : analytics.Events())
    sent.push_back(e.network + " " + e.name + " " + e.parameters.value_or("") + e.rejected);
  EXPECT_THAT(sent, ElementsAre(R"(firebase MemoryInfo {"lowMemory":"less than 250"})",
                                R"(firebase MemoryInfo {"lowMemory":"greater than 500"})"));
}
