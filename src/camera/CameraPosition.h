// Moves the garage camera between its view points.
#pragma once

#include "platform/engine.h"

class CameraPosition : public engine::ComponentOf<CameraPosition> {
 public:
  // The live view-point controller of the garage.
  static engine::Handle<CameraPosition> cmp;
};
