// On a row of level buttons (its children, in level order): opens the buttons whose level the
// progress of the row's mode has reached.
#pragma once

#include <string>

#include "platform/engine.h"

class LevelUnlocking : public engine::ComponentOf<LevelUnlocking> {
 public:
  // Levels that come before the row's first button (20 for a row of levels 21 to 40).
  int Addition = 0;
  // The mode of the page the row is on, whose level buttons launch it; empty: the mode "Mode"
  // names. A page's rows follow their own mode, whatever card was pressed last.
  std::string mode;

  void Start() override;
};
