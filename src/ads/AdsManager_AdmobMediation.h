// The ad manager: one surviving object that owns every ad format and its guards.
#pragma once

#include "ads/AdTypes.h"
#include "platform/engine.h"

class AdsManager_AdmobMediation : public engine::ComponentOf<AdsManager_AdmobMediation> {
 public:
  // The ad manager. When none is recorded, the first one among the loaded scenes is recorded and
  // kept across scene changes; null when there is none.
  static AdsManager_AdmobMediation* Instance();

  // The operations the level calls; the formats behind them come with the ad issue.
  bool IsInterstitialLoaded(InterstitialType type) const;
  void LoadInterstitial(InterstitialType type);
  // `timeScaleAfter` is the game's time scale once the ad is closed.
  void ShowInterstitial(InterstitialType type, float timeScaleAfter);
  void ShowBanner(BannerType type, AdPosition position);
  void HideSmallBanner(bool destroy);
  // Drops the rewarded-ad callback still registered.
  void SetNull();

 private:
  static inline engine::Handle<AdsManager_AdmobMediation> recorded_;
  friend void ResetSharedRunState();
};
