/*
 * Waits kDelay after enabling, then shows at most one ad, chosen by what is loaded at that moment:
 * app-open first, static interstitial second, otherwise none.
 */
#include "ads/ResessionADMngr.h"

#include "ads/AdsManager_AdmobMediation.h"

void ResessionADMngr::OnEnable() { Invoke("ShowResesionAd", kDelay, [this] { ShowResesionAd(); }); }

void ResessionADMngr::ShowResesionAd() {
  AdsManager_AdmobMediation* ads = AdsManager_AdmobMediation::Instance();
  if (!ads) return;
  if (ads->IsAppOpenAdLoaded()) {
    ads->ShowAppOpenAd();
  } else if (ads->IsInterstitialLoaded(InterstitialType::interstitialStatic)) {
    ads->ShowInterstitial(InterstitialType::interstitialStatic, 1);
  }
}
