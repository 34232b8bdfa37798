/*
 * Requests the small banner at the top on every enable; without a manager, nothing happens.
 */
#include "ads/AiLevelBannerMNgr.h"

#include "ads/AdsManager_AdmobMediation.h"

void AiLevelBannerMNgr::OnEnable() {
  if (AdsManager_AdmobMediation* ads = AdsManager_AdmobMediation::Instance())
    ads->ShowBanner(BannerType::SmallBannerType, AdPosition::Top);
}
