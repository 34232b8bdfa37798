// Start-up scenes: loads the next scene in build order a few seconds after its scene starts, so a
// run moves from the splash through loading to the main menu.
#pragma once

#include "platform/engine.h"

class AdvanceAfterDelay : public engine::ComponentOf<AdvanceAfterDelay> {
 public:
  float delay = 1.0f;  // seconds of game time

  void Start() override;

 private:
  void LoadNext();
};
