// The drag-orbit camera's shared switch, flipped by the level's orbit control.
#pragma once

#include "platform/engine.h"

class CustomCamOrbit : public engine::ComponentOf<CustomCamOrbit> {
 public:
  static inline bool RotateIt = false;
};
