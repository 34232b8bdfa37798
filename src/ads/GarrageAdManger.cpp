/*
 * Asks the ad manager on each enabling and does nothing when there is no manager or no loaded
 * interstitial.
 */
#include "ads/GarrageAdManger.h"

#include "ads/AdsManager_AdmobMediation.h"

void GarrageAdManger::OnEnable() {
  AdsManager_AdmobMediation* ads = AdsManager_AdmobMediation::Instance();
  if (ads && ads->IsInterstitialLoaded(InterstitialType::interstitialStatic))
    ads->ShowInterstitial(InterstitialType::interstitialStatic, 1);
}
