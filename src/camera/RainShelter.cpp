#include "camera/RainShelter.h"

#include "camera/AbstractTargetFollower.h"
#include "platform/physics.h"

void RainShelter::Start() {
  rain_ = GetComponent<engine::ParticleSystem>();
  rig_ = GetComponentInParent<AbstractTargetFollower>();
  if (engine::ParticleSystem* rain = rain_.get()) rate_ = rain->rateOverTime;
}

void RainShelter::LateUpdate() {
  engine::ParticleSystem* rain = rain_.get();
  engine::Transform* camera = transform().parent();
  if (!rain || !camera) return;
  // Above the camera, not above the emitter: the drops are seen from where the camera stands.
  const AbstractTargetFollower* rig = rig_.get();
  engine::RaycastHit hit;
  bool roof = engine::Physics::Raycast(camera->position(), {0, 1, 0}, roofSearch, &hit) && !(rig && rig->HitsTarget(hit));
  if (roof == covered_) return;
  covered_ = roof;
  rain->rateOverTime = roof ? 0.0f : rate_;
}
