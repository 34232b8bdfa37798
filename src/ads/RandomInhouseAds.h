// Icon promotions shown one at a time: each ActiveChilds hides the child shown now and shows the
// next, round and round.
#pragma once

#include "platform/engine.h"

class RandomInhouseAds : public engine::ComponentOf<RandomInhouseAds> {
 public:
  int temp = 0;
  // Bound in the scene (a timer or a button).
  void ActiveChilds();
};
