// At night: two beams and a pool of light ahead of the player's car. A scene object of its own that
// takes the car's pose after the cameras' frame work, so the car itself keeps its parts as built.
#pragma once

#include "platform/engine.h"

class CarHeadlights : public engine::ComponentOf<CarHeadlights> {
 public:
  // Builds the beams under this object (unlit, see-through, no collider).
  void Build();
  void LateUpdate() override;
};
