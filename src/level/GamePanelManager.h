// The result panels of a level and the ways out of it.
#pragma once

#include "platform/engine.h"

class GamePanelManager : public engine::ComponentOf<GamePanelManager> {
 public:
  // True while an opponent level runs that was entered by restart or next level.
  static inline bool Aiplaying = false;
};
