// An ad manager for tests: it records every call the game makes, and the test decides which
// interstitials are ready and whether a rewarded ad pays (at once when asked, or when the test
// finishes it).
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdsManager_AdmobMediation.h"

namespace testing_support {

class ScriptedAds : public engine::ComponentOf<ScriptedAds, AdsManager_AdmobMediation> {
 public:
  std::vector<std::string> calls;
  bool interstitialReady = false;  // the ordinary and static interstitials
  bool withoutFBReady = false;
  bool paysRewards = false;  // a rewarded ad pays as soon as it is asked for
  int rewardedCalls = 0;
  int interstitialShows = 0;

  bool IsInterstitialLoaded(InterstitialType type) const override {
    return type == InterstitialType::interstitial_withoutFB ? withoutFBReady : interstitialReady;
  }
  void LoadInterstitial(InterstitialType type) override { calls.push_back("Load " + Kind(type)); }
  void ShowInterstitial(InterstitialType type, float scale) override {
    ++interstitialShows;
    calls.push_back("Show " + Kind(type) + " " + std::to_string(int(scale * 10)));
  }
  void ShowBanner(BannerType type, AdPosition position) override {
    calls.push_back("Banner " + Banner(type) + " " + Position(position));
  }
  void HideSmallBanner(bool) override { calls.push_back("HideSmall"); }
  void HideLargeBanner(bool) override { calls.push_back("HideLarge"); }
  void DestroyBannerAndReload(BannerType type) override { calls.push_back("Reload " + Banner(type)); }
  void RewardedAdCall() override {
    ++rewardedCalls;
    calls.push_back("Rewarded");
    FinishRewarded(paysRewards);
  }
  void SetNull() override {
    calls.push_back("SetNull");
    AdsManager_AdmobMediation::SetNull();
  }

  // The rewarded ad ends: earned runs the registered handlers once, as the network does.
  void FinishRewarded(bool earned) {
    if (!earned) return;
    GetRewards.Invoke();
    GetRewards.Clear();
  }
  int Count(std::string_view call) const { return int(std::count(calls.begin(), calls.end(), call)); }
  int Shows() const { return Count("Show interstitial 10"); }

 private:
  static std::string Kind(InterstitialType t) {
    switch (t) {
      case InterstitialType::interstitial:
        return "interstitial";
      case InterstitialType::interstitialStatic:
        return "interstitialStatic";
      case InterstitialType::interstitial_withoutFB:
        return "interstitial_withoutFB";
    }
    return "?";
  }
  static std::string Banner(BannerType t) {
    return t == BannerType::SmallBannerType ? "Small" : t == BannerType::LargeBannerType ? "Large" : "Other";
  }
  static std::string Position(AdPosition p) {
    return p == AdPosition::Top ? "Top" : p == AdPosition::TopRight ? "TopRight" : "Other";
  }
};

}  // namespace testing_support
