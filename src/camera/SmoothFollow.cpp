/*
 * Each late update eases the camera's yaw and height toward the target's, then rebuilds the
 * position from them and turns the camera to face the target. Start schedules find_target, and
 * while there is no target LateUpdate leaves the camera where it stands.
 */
#include "camera/SmoothFollow.h"

#include "camera/camera_math.h"
#include "state/RunState.h"

engine::Handle<SmoothFollow> SmoothFollow::sf;
namespace {
const RunStateReset kSmoothFollowReset(SmoothFollow::sf);
}  // namespace

void SmoothFollow::Awake() { sf = this; }

void SmoothFollow::Start() { Invoke("find_target", 0.25f, [this] { find_target(); }); }

void SmoothFollow::find_target() {
  engine::GameObject* pivot = engine::GameObject::FindWithTag("pivot");
  target = pivot ? &pivot->transform() : nullptr;
  if (!pivot) engine::log::Warning("SmoothFollow: no object tagged \"pivot\"");
}

void SmoothFollow::LateUpdate() {
  engine::Transform* t = target.get();
  if (!t) return;
  float dt = engine::Time::deltaTime();
  float wantedYaw = t->eulerAngles().y;
  float wantedHeight = t->position().y + height;
  engine::Transform& me = transform();
  float currentYaw = me.eulerAngles().y;
  float currentHeight = me.position().y;
  currentYaw = cam::LerpAngle(currentYaw, wantedYaw, rotationDamping * dt);
  // The weight grows with frame time and is clamped to 1: heightDamping 2 at 0.02 s gives 0.2, so
  // a fifth of the height gap closes in this frame.
  currentHeight = cam::Lerp(currentHeight, wantedHeight, heightDamping * dt * 5);
  engine::Vec3 behind = engine::EulerDegrees(0, currentYaw, 0) * engine::Vec3(0, 0, 1);
  engine::Vec3 p = t->position() - behind * distance;
  p.y = currentHeight;
  me.SetPosition(p);
  me.LookAt(t->position());
}

void SmoothFollow::ChangeCameraAngle(int /*cameraIndex*/) {}
