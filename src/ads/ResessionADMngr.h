// The re-launch ad: shown a moment after its object comes up, the app-open ad on the first launch
// and the static interstitial loaded at start-up on later ones.
#pragma once

#include "platform/engine.h"

class ResessionADMngr : public engine::ComponentOf<ResessionADMngr> {
 public:
  static constexpr float kDelay = 0.3f;
  void OnEnable() override;
  void ShowResesionAd();
};
