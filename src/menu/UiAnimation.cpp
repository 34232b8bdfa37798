/*
 * Drives the object's scale from the unscaled time since it was enabled, so it also runs while
 * game time is paused.
 */
#include "menu/UiAnimation.h"

#include <cmath>
#include <numbers>

namespace {
// Ease-out with a slight overshoot, 0 → 1.
float EaseOutBack(float t) {
  constexpr float c1 = 1.70158f, c3 = c1 + 1;
  float u = t - 1;
  // At t = 0 the terms cancel to 0; the peak is about 1.1 near t = 0.58, so a start of 0.85 swells
  // to about 1.015.
  return 1 + c3 * u * u * u + c1 * u * u;
}
}  // namespace

void UiAnimation::OnEnable() {
  elapsed_ = 0;
  SetScale(fromScale);
}

void UiAnimation::Update() {
  elapsed_ += engine::Time::unscaledDeltaTime();
  if (elapsed_ < duration) {
    float t = duration > 0 ? elapsed_ / duration : 1;
    SetScale(fromScale + (1 - fromScale) * EaseOutBack(t));
  } else if (pulse && pulseSeconds > 0) {
    // The phase starts at 0 when the pop-in ends, where the cosine term gives scale 1, so the
    // breathing begins without a jump.
    float phase = (elapsed_ - duration) / pulseSeconds * 2 * std::numbers::pi_v<float>;
    SetScale(1 + pulseAmount * 0.5f * (1 - std::cos(phase)));
  } else {
    SetScale(1);
  }
}

void UiAnimation::OnDisable() { SetScale(1); }

void UiAnimation::SetScale(float s) { transform().SetLocalScale({s, s, 1}); }
