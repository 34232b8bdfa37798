// On the opponent car: its arrival on a parking spot ends the level in the AI loss 1.1 s later, and
// it opens the same barriers and obstacles as the player's car.
#pragma once

#include "platform/engine.h"
#include "platform/physics.h"

class AiCollision : public engine::ComponentOf<AiCollision> {
 public:
  static constexpr float kLossDelay = 1.1f;  // seconds from the opponent's arrival to the loss

  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void MissionFail();

 private:
  bool arrived_ = false;  // a car of several colliders touches the spot once
};
