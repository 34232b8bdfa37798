#include "camera/CameraClearance.h"

#include <algorithm>

#include "camera/AbstractTargetFollower.h"
#include "camera/camera_math.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace {

// Heights tried, as fractions of the camera's own height over the pivot: its own first, lower ones
// for a deck above, then higher ones for an edge below the view (a car rising on a lift behind a
// deck's edge and railing).
constexpr float kHeights[] = {1.0f, 0.75f, 0.55f, 0.4f, 0.25f, 1.4f, 1.8f};
// A view farther out than the chase camera's glides back proportionally faster, in the same time.
constexpr float kChaseReach = 8.0f;

}  // namespace

void CameraClearance::Start() {
  offset_ = transform().localPosition();
  startRotation_ = transform().localRotation();
  rig_ = GetComponentInParent<AbstractTargetFollower>();
}

void CameraClearance::SetView(engine::Vec3 offset, bool aims, engine::Vec3 aimPoint, engine::Vec3 up) {
  offset_ = offset;
  aims_ = aims;
  aimPoint_ = aimPoint;
  aimUp_ = up;
}

float CameraClearance::ClearFraction(engine::Vec3 origin, engine::Vec3 to) const {
  engine::Vec3 line = to - origin;
  float full = glm::length(line);
  if (full < 1e-3f) return 1;
  engine::Vec3 direction = line / full;
  const AbstractTargetFollower* rig = rig_.get();
  float travelled = 0;
  // The ray starts inside the car: hits on the car's own colliders are stepped over.
  for (int i = 0; i < 4 && travelled < full; ++i) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(origin + direction * travelled, direction, full - travelled, &hit)) return 1;
    if (!rig || !rig->HitsTarget(hit)) return (travelled + hit.distance) / full;
    travelled += hit.distance + 0.05f;
  }
  return 1;
}

float CameraClearance::SightFraction(engine::Vec3 local) const {
  for (const Sight& s : sights_)
    if (s.local == local) return s.fraction;
  engine::Transform* pivot = transform().parent();
  engine::Vec3 to = pivot->TransformPoint(local);
  // The pivot sees the car's roof; the line from the low end of its back is what an edge in front
  // cuts first.
  engine::Transform* rig = pivot->parent();
  engine::Vec3 lowBack = rig ? rig->position() - rig->forward() * lowSightBack : pivot->position();
  lowBack.y -= lowSight;
  float fraction = std::min(ClearFraction(pivot->position(), to), ClearFraction(lowBack, to));
  sights_.push_back({local, fraction});
  return fraction;
}

engine::Vec3 CameraClearance::ClearPlace() const {
  for (float f : kHeights) {
    engine::Vec3 place = {offset_.x, offset_.y * f, offset_.z};
    if (SightFraction(place) >= 1 - 1e-4f) return place;
  }
  // Nothing clear at any height: in along the lowest line, short of what is in the way.
  engine::Vec3 lowest = {offset_.x, offset_.y * 0.25f, offset_.z};
  float full = glm::length(lowest);
  float d = std::clamp(SightFraction(lowest) * full - skin, std::min(nearest, full), full);
  return lowest * (d / full);
}

void CameraClearance::LateUpdate() {
  if (!engine::Drawing::enabled() || !transform().parent() || glm::length(offset_) < 1e-3f) return;
  sights_.clear();  // the world has stepped since the last frame's casts
  engine::Vec3 target = ClearPlace();
  engine::Vec3 now = transform().localPosition();
  // Where the view is cut off, move at once; a camera at its clear place keeps to it as the view
  // moves; one that was pushed in glides back.
  bool blocked = SightFraction(now) < 1 - 1e-4f;
  if (!placed_ || blocked || atClearPlace_) now = target;
  else now = engine::MoveTowards(now, target, returnSpeed * std::max(1.0f, glm::length(offset_) / kChaseReach) * float(engine::Time::deltaTime()));
  atClearPlace_ = glm::length(now - target) < 1e-4f && glm::length(target - offset_) < 1e-4f;
  placed_ = true;
  transform().SetLocalPosition(now);
  // A view that aims turns the camera; once none aims, its own rotation on the pivot is back (and
  // left alone, for whatever else turns the camera).
  if (aims_) {
    engine::Vec3 look = aimPoint_ - transform().position();
    if (glm::dot(look, look) > 1e-6f) transform().SetRotation(cam::LookRotation(look, aimUp_));
    turned_ = true;
  } else if (turned_) {
    transform().SetLocalRotation(startRotation_);
    turned_ = false;
  }
}
