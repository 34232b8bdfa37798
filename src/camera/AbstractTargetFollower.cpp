/*
 * Keeps the followed transform and its rigidbody matched, and steps the derived rig through
 * FollowTarget from whichever of three entry points m_UpdateType selects. Each entry point
 * retargets first, even when the step belongs to another one.
 */
#include "camera/AbstractTargetFollower.h"

void AbstractTargetFollower::FindAndTargetPlayer() {
  // With no tagged object the old target stays, and the next update searches again.
  if (engine::GameObject* pivot = engine::GameObject::FindWithTag("pivot")) SetTarget(&pivot->transform());
}

void AbstractTargetFollower::SetTarget(engine::Transform* newTransform) {
  m_Target = newTransform;
  targetRigidbody = newTransform ? newTransform->gameObject()->GetComponentInParent<engine::Rigidbody>() : nullptr;
}

bool AbstractTargetFollower::HitsTarget(const engine::RaycastHit& hit) const {
  engine::Rigidbody* car = targetRigidbody.get();
  if (!car) return false;
  // A collider can sit on a child of the car, so its nearest body up the hierarchy counts too.
  return hit.rigidbody == car || (hit.collider && hit.collider->GetComponentInParent<engine::Rigidbody>() == car);
}

void AbstractTargetFollower::RetargetIfNeeded() {
  engine::Transform* t = m_Target.get();
  if (m_AutoTargetPlayer && (!t || !t->gameObject()->activeInHierarchy())) FindAndTargetPlayer();
}

void AbstractTargetFollower::FixedUpdate() {
  RetargetIfNeeded();
  if (m_UpdateType == UpdateType::FixedUpdate) FollowTarget(engine::Time::deltaTime());
}

void AbstractTargetFollower::LateUpdate() {
  RetargetIfNeeded();
  if (m_UpdateType == UpdateType::LateUpdate) FollowTarget(engine::Time::deltaTime());
}

void AbstractTargetFollower::ManualUpdate() {
  RetargetIfNeeded();
  if (m_UpdateType == UpdateType::ManualUpdate) FollowTarget(engine::Time::deltaTime());
}
