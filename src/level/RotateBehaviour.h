// Spins its object about its own axes each frame.
#pragma once

#include "platform/engine.h"

class RotateBehaviour : public engine::ComponentOf<RotateBehaviour> {
 public:
  engine::Vec3 rotationAmount{0, 0, 0};  // degrees per second about x, y, z, before `speed`
  float speed = 1;

  void Update() override;
};
