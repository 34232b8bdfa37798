// Floats its object up and down and turns it: the arrow over the target spot.
#pragma once

#include "platform/engine.h"

class HoverBob : public engine::ComponentOf<HoverBob> {
 public:
  float amplitude = 0.25f;   // metres
  float period = 1.6f;       // seconds per bob
  float spinSpeed = 90;      // degrees per second
  void Start() override;
  void Update() override;

 private:
  engine::Vec3 base_{0, 0, 0};
};
