// The network's worker against the game, on the real clock: callbacks run on the worker while the
// main thread goes on with its frames and reads what they write. The ThreadSanitizer build runs
// this (see .ci/run); here it also checks that a long session of ads leaves the game consistent.
#include "ads_fixture.h"
#include "platform/cross_promotion.h"
#include "sdk/banner_backdrop.h"

using namespace ads_test;

namespace {
struct ConcurrencyTest : AdsTest {};
}  // namespace

TEST_F(ConcurrencyTest, ASessionOfAdsOnTheWorkerLeavesTheGameConsistent) {
  sdk::AdNetworkConfig config = QuickNetwork();
  config[ads::Format::Banner].fill = 0.7;  // some loads fail, some fill
  config[ads::Format::Interstitial].showFailure = 0.3;
  InstallNetwork(config, sdk::LocalAdNetwork::Timing::Timed);
  network->SetClosesByItself(true);
  BannerHolder::Install(std::make_shared<sdk::BannerBackdrop>());
  StartAdsTimed();
  int paid = 0;
  for (int round = 0; round < 12; ++round) {
    ads->ShowBanner(round % 2 ? BannerType::LargeBannerType : BannerType::SmallBannerType, AdPosition::TopRight);
    ads->LoadInterstitial(InterstitialType::interstitial);
    for (int f = 0; f < 20; ++f) {
      runner.Step();
      (void)ads->IsInterstitialLoaded(InterstitialType::interstitial);  // read while the worker writes
      (void)ads->IsRewardedLoaded();
    }
    ads->ShowInterstitial(InterstitialType::interstitial, 1);
    ads->SetNull();
    AdsManager_AdmobMediation::GetRewards.Add([&] { ++paid; });
    ads->RewardedAdCall();
    // The countdown, the video and the way back; the next offer may come while the last payout's
    // registration is still to be cleared.
    runner.RunFor(12);
  }
  runner.RunFor(5);
  BannerHolder::Install(nullptr);
  EXPECT_EQ(paid, 12) << "each offer paid once";
  EXPECT_FALSE(network->IsShowingFullScreen());
  EXPECT_FALSE(ads->LoadingAdBG()->activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_FALSE(ads->IsAdmobShowingFullScreenAd());
}
