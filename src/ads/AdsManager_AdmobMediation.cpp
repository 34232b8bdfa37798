#include "ads/AdsManager_AdmobMediation.h"

AdsManager_AdmobMediation* AdsManager_AdmobMediation::Instance() {
  if (AdsManager_AdmobMediation* live = recorded_.get()) return live;
  AdsManager_AdmobMediation* found = engine::FindObjectOfType<AdsManager_AdmobMediation>();
  if (found) {
    engine::DontDestroyOnLoad(found->gameObject());
    recorded_ = found;
  }
  return found;
}
