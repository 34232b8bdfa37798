// Moves an icon promotion on to the next game every few seconds of real time (the scene's trigger
// for RandomInhouseAds).
#pragma once

#include "platform/engine.h"

class PromotionCycle : public engine::ComponentOf<PromotionCycle> {
 public:
  float seconds = 4;
  void Update() override;

 private:
  float shownFor_ = 0;
};
