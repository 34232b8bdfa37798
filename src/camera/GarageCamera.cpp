#include "camera/GarageCamera.h"

#include <algorithm>

#include "camera/camera_math.h"
#include "platform/input.h"
#include "state/RunState.h"

engine::Handle<GarageCamera> GarageCamera::instance;
namespace {
const RunStateReset kGarageCameraReset(GarageCamera::instance);
}  // namespace

namespace {
// The opening view of the garage.
constexpr float kStartYaw = 141;
constexpr float kStartPitch = 9.2f;
// A touch's movement in pixels counts this much as pointer-axis movement.
constexpr float kTouchScale = 0.25f;
// The horizontal and vertical weights of the drag on the angular speeds.
constexpr float kYawGain = 0.05f;
constexpr float kPitchGain = 0.02f;
}  // namespace

void GarageCamera::OnEnable() {
  if (!instance) instance = this;
}

void GarageCamera::Start() {
  rotationYAxis = kStartYaw;
  rotationXAxis = kStartPitch;
  originalAutoRotateSpeed = autoRotateSpeed;
  autoRotateValue = 1;
  rkeyActive = autoRotateOn;
}

float GarageCamera::ClampAngle(float angle, float min, float max) {
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return std::clamp(angle, min, max);
}

void GarageCamera::LateUpdate() {
  engine::Transform* focus = target.get();
  if (!focus) return;
  float h = engine::Input::GetAxis("Mouse X");
  float v = engine::Input::GetAxis("Mouse Y");
  if (engine::Input::touchCount() > 0 && MoveCamera && MoveCamera()) {
    engine::Vec2 move = engine::Input::GetTouch(0).deltaPosition;
    h = move.x * kTouchScale;
    v = move.y * kTouchScale;
  }
  // The primary pointer: the mouse button, or a finger on the screen.
  if (engine::Input::GetMouseButton(0) || engine::Input::touchCount() > 0) {
    velocityX += h * xSpeed * kYawGain;
    velocityY += v * ySpeed * kPitchGain;
  }
  rotationYAxis += velocityX;
  rotationXAxis = ClampAngle(rotationXAxis - velocityY, yMinLimit, yMaxLimit);

  engine::Quat rotation = engine::EulerDegrees(rotationXAxis, rotationYAxis, 0);
  engine::Transform& self = transform();
  self.SetPositionAndRotation(focus->position() + rotation * engine::Vec3(0, 0, -distance), rotation);

  float decay = std::clamp(engine::Time::deltaTime() * smoothTime, 0.0f, 1.0f);
  velocityX = cam::Lerp(velocityX, 0, decay);
  velocityY = cam::Lerp(velocityY, 0, decay);
}
