// A scalable tutorial gesture: scene events stretch it, and it hides once the tutorial is done.
#pragma once

#include "platform/engine.h"

class SizeChanger : public engine::ComponentOf<SizeChanger> {
 public:
  engine::ObjectHandle gesture;  // may be empty

  void SizeReset(float Offset);
};
