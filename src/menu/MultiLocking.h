// On the opponent-mode lock: the opponent mode opens once any single-player mode has ten levels done.
#pragma once

#include "platform/engine.h"

class MultiLocking : public engine::ComponentOf<MultiLocking> {
 public:
  engine::ObjectHandle NotiPanel;     // tells the player the mode is still closed
  engine::ObjectHandle AiLevelPanle;  // the opponent-mode level panel

  // Bound to the opponent-mode button.
  void chekLock();
};
