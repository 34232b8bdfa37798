// On a lift's animated object: level events hand the player's car to the lift and take it back.
#pragma once

#include "platform/engine.h"

class Lifter : public engine::ComponentOf<Lifter> {
 public:
  // The car rides without physics while the lift carries it.
  void lifter_stop();
  void lifter_move();
};
