#include "camera/CameraClearance.h"

#include <algorithm>

#include "camera/AbstractTargetFollower.h"
#include "platform/physics.h"

namespace {

// Heights tried, as fractions of the camera's own height over the pivot: lower first, nearer last.
constexpr float kHeights[] = {1.0f, 0.75f, 0.55f, 0.4f, 0.25f};

engine::Vec3 MoveTowards(engine::Vec3 from, engine::Vec3 to, float step) {
  engine::Vec3 d = to - from;
  float len = glm::length(d);
  return len <= step || len < 1e-6f ? to : from + d * (step / len);
}

}  // namespace

void CameraClearance::Start() {
  offset_ = transform().localPosition();
  rig_ = GetComponentInParent<AbstractTargetFollower>();
}

float CameraClearance::ClearDistance(engine::Vec3 local) const {
  engine::Transform* pivot = transform().parent();
  engine::Vec3 origin = pivot->position();
  engine::Vec3 line = pivot->TransformPoint(local) - origin;
  float full = glm::length(line);
  if (full < 1e-3f) return full;
  engine::Vec3 direction = line / full;
  const AbstractTargetFollower* rig = rig_.get();
  float travelled = 0;
  // The ray starts inside the car: hits on the car's own colliders are stepped over.
  for (int i = 0; i < 4 && travelled < full; ++i) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(origin + direction * travelled, direction, full - travelled, &hit)) return full;
    if (!rig || !rig->HitsTarget(hit)) return travelled + hit.distance;
    travelled += hit.distance + 0.05f;
  }
  return full;
}

engine::Vec3 CameraClearance::ClearPlace() const {
  engine::Vec3 lowest = offset_;
  for (float f : kHeights) {
    lowest = {offset_.x, offset_.y * f, offset_.z};
    if (ClearDistance(lowest) >= glm::length(lowest) - 1e-3f) return lowest;
  }
  // Nothing clear even low down: in along the lowest line, short of what is in the way.
  float full = glm::length(lowest);
  float d = std::clamp(ClearDistance(lowest) - skin, std::min(nearest, full), full);
  return lowest * (d / full);
}

void CameraClearance::LateUpdate() {
  if (!transform().parent() || glm::length(offset_) < 1e-3f) return;
  engine::Vec3 target = ClearPlace();
  engine::Vec3 now = transform().localPosition();
  // Where the view is cut off, move at once; otherwise glide to the clear place.
  bool blocked = ClearDistance(now) < glm::length(now) - 1e-3f;
  if (!placed_ || blocked) now = target;
  else now = MoveTowards(now, target, returnSpeed * float(engine::Time::deltaTime()));
  placed_ = true;
  transform().SetLocalPosition(now);
}
