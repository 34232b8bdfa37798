/*
 * Enabling requests the ad, remembers and hides the banners on show, and starts the Countdown
 * coroutine. Countdown ends by deactivating the object, which leads into OnDisable, where a loaded
 * rewarded ad is shown and leftover coroutines are stopped.
 */
#include "ads/Timer.h"

#include "ads/AdsManager_AdmobMediation.h"
#include "platform/ui_widgets.h"

void Timer::OnEnable() {
  AdsManager_AdmobMediation* ads = AdsManager_AdmobMediation::Instance();
  if (ads) ads->LoadRewardedAd(RewardedType::rewardedVideo);
  // Cleared first so that a banner noted by an earlier enabling is not brought back by this one.
  isLargeBannerexist = false;
  isSmallBannerexist = false;
  if (ads && ads->isLargeBannerShow) {
    isLargeBannerexist = true;
    ads->HideBanners();
  }
  if (ads && ads->isSmallBannerShow) {
    isSmallBannerexist = true;
    ads->HideSmallBanner(false);
  }
  timerValue = kCountdownSeconds;
  ShowValue();
  // Two countdowns at once would both lower timerValue, so a running one is only refilled to 7.
  if (!isRunning) {
    isRunning = true;
    StartCoroutine(Countdown());
  }
}

engine::Routine Timer::Countdown() {
  while (timerValue > 0) {
    co_await engine::WaitForSeconds(1);
    --timerValue;
    ShowValue();
  }
  isRunning = false;
  timerValue = 0;
  if (AdsManager_AdmobMediation* ads = AdsManager_AdmobMediation::Instance()) {
    if (isLargeBannerexist) ads->ShowBanner(BannerType::LargeBannerType, AdPosition::TopRight);
    if (isSmallBannerexist) ads->ShowBanner(BannerType::SmallBannerType, AdPosition::Top);
  }
  gameObject()->SetActive(false);
}

void Timer::OnDisable() {
  AdsManager_AdmobMediation* ads = AdsManager_AdmobMediation::Instance();
  if (ads && ads->IsRewardedLoaded()) ads->ShowRewardedAd();
  StopAllCoroutines();
  // A countdown stopped half-way is over: the next enabling starts a new one.
  isRunning = false;
}

void Timer::ShowValue() {
  engine::GameObject* label = timerText.get();
  engine::Text* text = label ? label->GetComponent<engine::Text>() : nullptr;
  // The fixed 0 gives two digits for the range used: 7 becomes 07 and 0 becomes 00.
  if (text) text->text = "0" + std::to_string(timerValue);
}
