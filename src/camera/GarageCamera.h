// The orbit camera of the garage.
#pragma once

#include "platform/engine.h"

class GarageCamera : public engine::ComponentOf<GarageCamera> {
 public:
  // The first garage camera enabled.
  static engine::Handle<GarageCamera> instance;
};
