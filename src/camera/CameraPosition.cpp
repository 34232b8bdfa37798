#include "camera/CameraPosition.h"

#include <algorithm>

#include "camera/camera_math.h"
#include "state/RunState.h"

engine::Handle<CameraPosition> CameraPosition::cmp;
bool CameraPosition::moving = false;
namespace {
const RunStateReset kCameraPositionReset(CameraPosition::cmp, CameraPosition::moving);
}  // namespace

namespace {
constexpr float kGlideSeconds = 1;
}  // namespace

void CameraPosition::Start() { cmp = this; }

void CameraPosition::LateUpdate() {
  if (!moving) return;
  engine::Transform* goal = cameraloaclposition.get();
  if (!goal) return;
  float t = std::clamp(engine::Time::deltaTime() * speed_transition, 0.0f, 1.0f);
  engine::Transform& self = transform();
  self.SetPositionAndRotation(cam::Lerp(self.position(), goal->position(), t),
                              cam::Nlerp(self.rotation(), goal->rotation(), t));
  // One more end call per frame of the glide: the earliest one, a second after the glide's first
  // frame (or after the last movingcancelinvoke), ends it.
  Invoke("movingfalse", kGlideSeconds, [this] { movingfalse(); });
}

void CameraPosition::movingcancelinvoke() { CancelInvoke("movingfalse"); }

void CameraPosition::movingfalse() { moving = false; }
