/*
 * While orbiting is on, LateUpdate steps smoothed pointer axes, accumulates them into yaw and
 * pitch, and eases the local rotation toward those angles. Start has to find a SmoothFollow first,
 * because its height seeds the pitch and receives it back. Turning orbiting off keeps the angles
 * and smoothed axes for the next hold.
 */
#include "camera/CustomCamOrbit.h"

#include <algorithm>

#include "camera/camera_math.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "state/RunState.h"

bool CustomCamOrbit::RotateIt = false;
engine::Handle<CustomCamOrbit> CustomCamOrbit::Co;
namespace {
const RunStateReset kCustomCamOrbitReset(CustomCamOrbit::RotateIt, CustomCamOrbit::Co);
}  // namespace

float CustomCamOrbit::ClampAngle(float angle, float min, float max) {
  // Only one turn is taken off: 370 becomes 10, while 350 stays and is then cut to max.
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return std::clamp(angle, min, max);
}

void CustomCamOrbit::Awake() { Co = this; }

void CustomCamOrbit::Start() {
  x = transform().localEulerAngles().y;
  if (auto* body = GetComponent<engine::Rigidbody>()) body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
  SmoothFollow* follow = engine::FindObjectOfType<SmoothFollow>();
  if (!follow) {
    // A scene with the orbit must have a follow camera; without one this orbit stays idle.
    engine::log::Error("CustomCamOrbit: no SmoothFollow in the loaded scenes; '{}' cannot start", name());
    return;
  }
  smoothfollow = follow;
  y = follow->height;
  started = true;
}

void CustomCamOrbit::LateUpdate() {
  mouseX = engine::Input::GetAxis("Mouse X");
  mouseY = engine::Input::GetAxis("Mouse Y");
  if (!RotateIt || !started) return;
  // Fixed steps of 0.5 toward the input: the smoothed value may swing around it.
  if (mouseX != xAxis) xAxis += xAxis < mouseX ? 0.5f : -0.5f;
  if (mouseY != yAxis) yAxis += yAxis < mouseY ? 0.5f : -0.5f;
  // Applied per frame, without the frame time: a smoothed axis of 0.5 at speed 250 turns 2.5
  // degrees.
  x += xAxis * xSpeed * 0.02f;
  y -= yAxis * ySpeed * 0.02f;
  y = ClampAngle(y, yMinLimit, yMaxLimit);
  if (SmoothFollow* follow = smoothfollow.get()) follow->height = y;
  engine::Quat wanted = engine::EulerDegrees(y, x, 0);
  transform().SetLocalRotation(cam::Slerp(transform().localRotation(), wanted, engine::Time::deltaTime() * 5));
}
