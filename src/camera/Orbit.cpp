/*
 * Drag events set angular speeds; LateUpdate adds these to yaw and pitch, places the object from
 * the angles, then damps the speeds. The end of a drag decides from the resulting pitch whether
 * the view glides back, and LateUpdate carries that out while no drag is under way. Touch input
 * through mobInput feeds the same speeds.
 */
#include "camera/Orbit.h"

#include <algorithm>
#include <cmath>

#include "platform/screen.h"
#include "state/RunState.h"

engine::Handle<Orbit> Orbit::ob;
namespace {
const RunStateReset kOrbitReset(Orbit::ob);
}  // namespace

namespace {

constexpr float kDragFactor = 0.02f;
constexpr float kTouchFactor = 0.01f;
constexpr float kTouchRayLength = 100;
constexpr float kStandardPitch = 22;
constexpr float kGlideRate = 2;
constexpr float kLowViewPitch = 345;  // local pitches from here to 360° look up at the subject

float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// Interpolation along the shorter way round.
float LerpAngle(float a, float b, float t) {
  // From 350 to 0 the difference of -350 becomes 10, so the angle rises to 360 instead of
  // unwinding.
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

  lupdquaternion3 = engine::EulerDegrees(rotationXAxis, rotationYAxis, 0);
  // Backing off along the rotated forward axis keeps the parent's origin in the middle of the
  // view.
  pointv3 = lupdquaternion3 * engine::Vec3(0, 0, -distance);
  lupdlocalPosition = pointv3;
  transform().SetLocalRotation(lupdquaternion3);
  transform().SetLocalPosition(lupdlocalPosition);

  velocityX = Lerp(velocityX, 0, dt * smoothTime);
  velocityY = Lerp(velocityY, 0, dt * smoothTime);

  // Runs after the transform is set, so each glide step shows on the next frame.
  if (!Draging && isRaceBrakeEffect) {
    rotationYAxis = LerpAngle(rotationYAxis, 0, kGlideRate * dt);
    rotationXAxis = LerpAngle(rotationXAxis, kStandardPitch, kGlideRate * dt);
  }
}

void Orbit::OnDraging(const engine::PointerEventData& pointerData) {
  // Replaces the speed instead of adding to it: 10 pixels at speed 120 give 24 degrees per frame.
  velocityX = xSpeed * pointerData.delta.x * kDragFactor;
  velocityY = ySpeed * -pointerData.delta.y * kDragFactor;
  Draging = true;
}

void Orbit::OnEndDraging(const engine::PointerEventData&) {
  Draging = false;
  float e = transform().localEulerAngles().x;
  float upper = suv ? 30.0f : 43.0f;
  // An applied pitch of -10 reads back as 350 and arms the glide; 20 does not.
  isRaceBrakeEffect = (e <= yMinLimit || e >= kLowViewPitch) && yMinLimit <= rotationXAxis && rotationXAxis <= upper;
}

void Orbit::mobInput() {
  for (lupdi = 0; lupdi < engine::Input::touchCount(); ++lupdi) {
    luptouch = engine::Input::GetTouch(lupdi);
    if (isValidTouch(luptouch) && luptouch.phase == engine::TouchPhase::Moved) {
      velocityX += xSpeed * luptouch.deltaPosition.x * kTouchFactor;
      velocityY += ySpeed * -luptouch.deltaPosition.y * kTouchFactor;
    }
  }
}

bool Orbit::isValidTouch(const engine::Touch& drag) {
  engine::Camera* camera = nGuiCam.get();
  if (!camera) return true;  // nothing to cast through: nothing can be in the way
  camera->ScreenPointToRay(drag.position, {float(engine::Screen::width()), float(engine::Screen::height())},
                           isray.origin, isray.direction);
  // Clears the hit left by the previous touch.
  ishitInfo = {};
  if (!engine::Physics::Raycast(isray.origin, isray.direction, kTouchRayLength, &ishitInfo)) return true;
  engine::GameObject* hit = ishitInfo.gameObject();
  return hit && hit->CompareTag("tpanel");
}
