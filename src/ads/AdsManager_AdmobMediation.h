// The ad manager: one surviving object that owns every ad format and its guards.
#pragma once

#include "ads/AdTypes.h"
#include "platform/engine.h"

class RunStateReset;

class AdsManager_AdmobMediation : public engine::ComponentOf<AdsManager_AdmobMediation> {
 public:
  // The ad manager. When none is recorded, the first one among the loaded scenes is recorded and
  // kept across scene changes; null when there is none.
  static AdsManager_AdmobMediation* Instance();

  // Reward receivers (`ClaimRewards`: no arguments, no result): every handler runs once when a
  // rewarded ad pays, then the list is cleared. Any thread may add or remove.
  static engine::AtomicHandlerList GetRewards;

  // The operations the game calls; the formats behind them come with the ad issue. Virtual so that
  // the formats (and scripted stand-ins in tests) can take them over.
  virtual bool IsInterstitialLoaded(InterstitialType type) const;
  virtual void LoadInterstitial(InterstitialType type);
  // `timeScaleAfter` is the game's time scale once the ad is closed.
  virtual void ShowInterstitial(InterstitialType type, float timeScaleAfter);
  virtual void ShowBanner(BannerType type, AdPosition position);
  virtual void HideSmallBanner(bool destroy);
  virtual void HideLargeBanner(bool isFromFocus);
  // Replaces a parked, already-seen banner of that kind by a fresh hidden one.
  virtual void DestroyBannerAndReload(BannerType type);
  // Shows a loaded rewarded ad, or else its please-wait countdown; the handlers of GetRewards run
  // only when the reward is earned.
  virtual void RewardedAdCall();
  // Drops the rewarded-ad callbacks still registered.
  virtual void SetNull();

 private:
  static engine::Handle<AdsManager_AdmobMediation> recorded_;
  static const RunStateReset runStateReset_;
};
