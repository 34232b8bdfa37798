/*
 * Adds up unscaled frame time; reaching `seconds` steps the icons once and restarts the count from
 * zero.
 */
#include "ads/PromotionCycle.h"

#include "ads/RandomInhouseAds.h"

void PromotionCycle::Update() {
  shownFor_ += engine::Time::unscaledDeltaTime();
  if (shownFor_ < seconds) return;
  shownFor_ = 0;
  if (auto* icons = GetComponent<RandomInhouseAds>()) icons->ActiveChilds();
}
