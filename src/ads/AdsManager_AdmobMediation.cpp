#include "ads/AdsManager_AdmobMediation.h"

#include "state/RunState.h"

engine::AtomicHandlerList AdsManager_AdmobMediation::GetRewards;
engine::Handle<AdsManager_AdmobMediation> AdsManager_AdmobMediation::recorded_;
const RunStateReset AdsManager_AdmobMediation::runStateReset_(GetRewards, recorded_);

AdsManager_AdmobMediation* AdsManager_AdmobMediation::Instance() {
  if (AdsManager_AdmobMediation* live = recorded_.get()) return live;
  AdsManager_AdmobMediation* found = engine::FindObjectOfType<AdsManager_AdmobMediation>();
  if (found) {
    engine::DontDestroyOnLoad(found->gameObject());
    recorded_ = found;
  }
  return found;
}

// No ad network is wired in yet: nothing is ever loaded, so callers take their fallbacks.
bool AdsManager_AdmobMediation::IsInterstitialLoaded(InterstitialType) const { return false; }
void AdsManager_AdmobMediation::LoadInterstitial(InterstitialType) {}
void AdsManager_AdmobMediation::ShowInterstitial(InterstitialType, float) {}
void AdsManager_AdmobMediation::ShowBanner(BannerType, AdPosition) {}
void AdsManager_AdmobMediation::HideSmallBanner(bool) {}
void AdsManager_AdmobMediation::HideLargeBanner(bool) {}
void AdsManager_AdmobMediation::DestroyBannerAndReload(BannerType) {}
// Without a network no rewarded ad ever pays, so the registered handlers never run.
void AdsManager_AdmobMediation::RewardedAdCall() {}
void AdsManager_AdmobMediation::SetNull() { GetRewards.Clear(); }
