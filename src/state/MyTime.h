// On each level object: the time limit of a timed level, read when the timed scene starts.
#pragma once

#include "platform/engine.h"

class MyTime : public engine::ComponentOf<MyTime> {
 public:
  float levelTime = 0;  // seconds
};
