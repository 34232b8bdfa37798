#include "level/SteeringWheelInput.h"

#include <algorithm>
#include <cmath>

void SteeringWheelInput::OnPointerDown(const engine::PointerEventData& data) {
  if (held_) return;  // a second finger does not take the wheel over
  held_ = true;
  pointerId_ = data.pointerId;
  lastPointerAngle_ = PointerAngle(data.position);
}

void SteeringWheelInput::OnDrag(const engine::PointerEventData& data) {
  if (held_ && data.pointerId == pointerId_) Turn(data.position);
}

void SteeringWheelInput::OnPointerUp(const engine::PointerEventData& data) {
  if (data.pointerId != pointerId_) return;
  held_ = false;
  pointerId_ = -1;
}

void SteeringWheelInput::OnDisable() {
  held_ = false;
  pointerId_ = -1;
  wheelAngle_ = 0;
  ShowAngle();
}

void SteeringWheelInput::Update() {
  if (held_ || wheelAngle_ == 0) return;
  // Springs back on the real clock, so it also settles while the game is stopped.
  float step = releaseSpeed * engine::Time::unscaledDeltaTime();
  wheelAngle_ = wheelAngle_ > 0 ? std::max(0.0f, wheelAngle_ - step) : std::min(0.0f, wheelAngle_ + step);
  ShowAngle();
}

float SteeringWheelInput::PointerAngle(engine::Vec2 screenPixel) const {
  auto* rect = GetComponent<engine::RectTransform>();
  engine::Vec2 centre = rect ? rect->ScreenRect().center() : screenPixel;
  engine::Vec2 d = screenPixel - centre;
  // Screen y points down, so atan2 grows clockwise as seen.
  return std::atan2(d.y, d.x) * engine::kDegreesPerRadian;
}

void SteeringWheelInput::Turn(engine::Vec2 screenPixel) {
  float angle = PointerAngle(screenPixel);
  float delta = angle - lastPointerAngle_;
  // The shorter way round: a finger crossing the far side does not spin the wheel a full turn.
  while (delta > 180) delta -= 360;
  while (delta < -180) delta += 360;
  lastPointerAngle_ = angle;
  wheelAngle_ = std::clamp(wheelAngle_ + delta, -maximumSteeringAngle, maximumSteeringAngle);
  ShowAngle();
}

void SteeringWheelInput::ShowAngle() {
  // The interface's y axis points up, so a clockwise turn is a negative angle about z.
  transform().SetLocalEulerAngles({0, 0, -wheelAngle_});
}
