/*
 * Kick only arms a countdown; LateUpdate turns the time left into an offset from the local
 * position that Awake recorded.
 */
#include "camera/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "state/RunState.h"

engine::Handle<CameraShake> CameraShake::ins;
namespace {
const RunStateReset kRunState(CameraShake::ins);
}  // namespace

void CameraShake::Awake() {
  ins = this;
  rest_ = transform().localPosition();
}

void CameraShake::Kick(float strength) {
  strength = std::clamp(strength, 0.0f, 1.0f);
  // Strength the running shake still has: a full kick half spent counts 0.5, so 0.4 is ignored and
  // 0.6 restarts.
  float now = left_ > 0 ? strength_ * left_ / seconds : 0;
  if (strength < now) return;
  strength_ = strength;
  left_ = seconds;
}

void CameraShake::LateUpdate() {
  if (left_ <= 0) return;
  float dt = float(engine::Time::deltaTime());
  // Stopping at exactly 0 makes the last write the rest position.
  left_ = std::max(0.0f, left_ - dt);
  phase_ += dt;
  // Two unrelated quick wobbles, fading out linearly.
  float k = amplitude * strength_ * (left_ / seconds);
  offset_ = {k * std::sin(phase_ * 97.0f), k * 0.7f * std::sin(phase_ * 131.0f + 1.3f), 0};
  transform().SetLocalPosition(rest_ + offset_);
}
