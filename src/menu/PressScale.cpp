/*
 * Eases the button towards its pressed or resting size frame by frame. The press factor scale_ is
 * kept apart from baseScale and multiplied in on applying, so either can change without disturbing
 * the other.
 */
#include "menu/PressScale.h"

#include <algorithm>
#include <cmath>


void PressScale::Update() {
  engine::Selectable* button = button_.get();
  if (!button) button_ = button = GetComponent<engine::Selectable>();
  float target = button && button->isPressed() && button->IsInteractable() ? pressedScale : 1.0f;
  if (scale_ == target) return;
  // The exponential keeps the pace independent of frame rate: at speed 14, a frame of 1/60 s
  // closes about 21% of the gap.
  float blend = 1 - std::exp(-speed * engine::Time::unscaledDeltaTime());
  scale_ += (target - scale_) * blend;
  // Easing alone only creeps closer; the snap lets the early return above stop the work.
  if (std::abs(scale_ - target) < 0.002f) scale_ = target;
  transform().SetLocalScale({scale_ * baseScale, scale_ * baseScale, 1});
}

// Without this, a button hidden in mid-press would come back shrunken.
void PressScale::OnDisable() {
  scale_ = 1;
  transform().SetLocalScale({baseScale, baseScale, 1});
}

void PressScale::SetBaseScale(float scale) {
  baseScale = scale;
  transform().SetLocalScale({scale_ * baseScale, scale_ * baseScale, 1});
}
