// Base of the camera rigs that follow a target point: finds the target by the tag "pivot" when it
// is missing or hidden, and steps the rig each physics step, each frame after the game logic, or
// only when asked, as `m_UpdateType` says.
#pragma once

#include "platform/engine.h"
#include "platform/physics.h"

class AbstractTargetFollower : public engine::Component {
 public:
  enum class UpdateType { FixedUpdate = 0, LateUpdate = 1, ManualUpdate = 2 };

  engine::Handle<engine::Transform> m_Target;
  bool m_AutoTargetPlayer = true;
  UpdateType m_UpdateType = UpdateType::FixedUpdate;
  // The target's physics body, looked up with the target (the body on the target or an ancestor):
  // the velocity mode of the chase camera reads it.
  engine::Handle<engine::Rigidbody> targetRigidbody;

  // m_Target ← the first active object tagged "pivot", when there is one.
  void FindAndTargetPlayer();
  void SetTarget(engine::Transform* newTransform);
  engine::Transform* Target() const { return m_Target.get(); }
  // The hit is on the followed car's own body (rays from the rig's cameras start in or near it).
  bool HitsTarget(const engine::RaycastHit& hit) const;
  // One step in manual mode.
  void ManualUpdate();

  // One step of the rig over deltaTime seconds.
  virtual void FollowTarget(float deltaTime) = 0;

  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  void RetargetIfNeeded();
};
