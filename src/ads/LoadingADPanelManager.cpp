#include "ads/LoadingADPanelManager.h"

#include "ads/AdsManager_AdmobMediation.h"

void LoadingADPanelManager::OnEnable() {
  if (AdsManager_AdmobMediation* ads = AdsManager_AdmobMediation::Instance()) {
    ads->HideLargeBanner(false);
    ads->HideSmallBanner(false);
  }
  // A second showing within 3 s closes 3 s after the second (the first wait went with the hiding).
  InvokeRealtime("Close", kCloseAfter, [this] { gameObject()->SetActive(false); });
}

void LoadingADPanelManager::OnDisable() { CancelInvoke("Close"); }
