// On the opening panel of timed levels: keeps the player's car still (kinematic) while the panel is
// up, so nothing happens before the player starts the clock. The start button's resume handler
// lets the car go again.
#pragma once

#include "platform/engine.h"

class HoldCarUntilReady : public engine::ComponentOf<HoldCarUntilReady> {
 public:
  void Update() override;

 private:
  engine::ObjectHandle held_;
};
