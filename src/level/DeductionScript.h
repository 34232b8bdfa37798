// The crash-penalty popup: hides itself when its animation ends, so the next crash can show it.
#pragma once

#include "platform/engine.h"

class DeductionScript : public engine::ComponentOf<DeductionScript> {
 public:
  // Bound to the end event of the popup's animation.
  void deductionanimobjectoff();
};
