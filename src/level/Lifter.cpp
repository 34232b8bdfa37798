/*
 * Switches the player's car between kinematic and simulated motion through its rigidbody, doing
 * nothing when the manager, car or body is absent.
 */
#include "level/Lifter.h"

#include "level/GameManager.h"
#include "platform/physics.h"

namespace {
void SetCarKinematic(bool kinematic) {
  GameManager* gm = GameManager::gm.get();
  engine::GameObject* car = gm ? gm->Player.get() : nullptr;
  if (auto* body = car ? car->GetComponent<engine::Rigidbody>() : nullptr) body->SetIsKinematic(kinematic);
}
}  // namespace

void Lifter::lifter_stop() { SetCarKinematic(true); }
void Lifter::lifter_move() { SetCarKinematic(false); }
