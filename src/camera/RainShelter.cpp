#include "camera/RainShelter.h"

#include "camera/AbstractTargetFollower.h"
#include "platform/physics.h"
#include "platform/render.h"

void RainShelter::Start() {
  if (auto* rain = GetComponent<engine::ParticleSystem>()) rate_ = rain->rateOverTime;
}

void RainShelter::LateUpdate() {
  auto* rain = GetComponent<engine::ParticleSystem>();
  engine::Transform* camera = transform().parent();
  if (!rain || !camera) return;
  // Above the camera, not above the emitter: the drops are seen from where the camera stands.
  auto* rig = GetComponentInParent<AbstractTargetFollower>();
  engine::Rigidbody* car = rig ? rig->targetRigidbody.get() : nullptr;
  engine::RaycastHit hit;
  bool roof = engine::Physics::Raycast(camera->position(), {0, 1, 0}, roofSearch, &hit) && hit.rigidbody != car;
  if (roof == covered_) return;
  covered_ = roof;
  rain->rateOverTime = roof ? 0.0f : rate_;
}
