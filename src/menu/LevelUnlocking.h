// On a row of level buttons (its children, in level order): opens the buttons whose level the
// current mode's progress has reached.
#pragma once

#include "platform/engine.h"

class LevelUnlocking : public engine::ComponentOf<LevelUnlocking> {
 public:
  // Levels that come before the row's first button (20 for a row of levels 21 to 40).
  int Addition = 0;

  void Start() override;
};
