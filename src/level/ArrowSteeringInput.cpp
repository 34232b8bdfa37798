/*
 * Moves steering_ towards -1, 0 or 1 by a limited step per frame, stopping exactly at the target.
 */
#include "level/ArrowSteeringInput.h"

#include <algorithm>

namespace {

bool IsHeld(const engine::Handle<engine::Button>& b) { return b && b->isPressed(); }

}  // namespace

void ArrowSteeringInput::Update() {
  float target = float(IsHeld(right)) - float(IsHeld(left));
  float dt = engine::Time::deltaTime();
  // At the default rates full lock takes 0.4 s from the centre and the return 0.25 s.
  float rate = target == 0 ? returnRate : steerRate;
  if (steering_ < target) {
    steering_ = std::min(target, steering_ + rate * dt);
  } else if (steering_ > target) {
    steering_ = std::max(target, steering_ - rate * dt);
  }
}
