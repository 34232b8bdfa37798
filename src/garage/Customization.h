// The garage controller: browsing, buying and dressing cars.
#pragma once

#include "platform/engine.h"

class Customization : public engine::ComponentOf<Customization> {
 public:
  // The live garage controller; it records itself only if none is live.
  static engine::Handle<Customization> instance;
};
