#include "camera/Orbit.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDragFactor = 0.02f;
constexpr float kStandardPitch = 22;
constexpr float kGlideRate = 2;
constexpr float kLowViewPitch = 345;  // local pitches from here to 360° look up at the subject

float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// Interpolation along the shorter way round.
float LerpAngle(float a, float b, float t) {
  float delta = std::fmod(b - a, 360.0f);
  if (delta < 0) delta += 360;
  if (delta > 180) delta -= 360;
  return a + delta * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace

void Orbit::Awake() { ob = this; }

void Orbit::Start() { tDistance = distanceMinimum; }

float Orbit::ClampAngle(float angle, float min, float max) {
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return std::clamp(angle, min, max);
}

void Orbit::LateUpdate() {
  if (!enorbit) return;
  float dt = engine::Time::deltaTime();
  rotationYAxis += velocityX;
  rotationXAxis = ClampAngle(rotationXAxis - velocityY, yMinLimit, yMaxLimit);

  engine::Quat rotation = engine::EulerDegrees(rotationXAxis, rotationYAxis, 0);
  transform().SetLocalRotation(rotation);
  transform().SetLocalPosition(rotation * engine::Vec3(0, 0, -distance));

  velocityX = Lerp(velocityX, 0, dt * smoothTime);
  velocityY = Lerp(velocityY, 0, dt * smoothTime);

  if (!Draging && isRaceBrakeEffect) {
    rotationYAxis = LerpAngle(rotationYAxis, 0, kGlideRate * dt);
    rotationXAxis = LerpAngle(rotationXAxis, kStandardPitch, kGlideRate * dt);
  }
}

void Orbit::OnDraging(const engine::PointerEventData& pointerData) {
  velocityX = xSpeed * pointerData.delta.x * kDragFactor;
  velocityY = ySpeed * -pointerData.delta.y * kDragFactor;
  Draging = true;
}

void Orbit::OnEndDraging(const engine::PointerEventData&) {
  Draging = false;
  float e = transform().localEulerAngles().x;
  float upper = suv ? 30.0f : 43.0f;
  isRaceBrakeEffect = (e <= yMinLimit || e >= kLowViewPitch) && yMinLimit <= rotationXAxis && rotationXAxis <= upper;
}
