// The controller of the main-menu scene: menu panels, level choice and coin bet, level launch.
#pragma once

#include "platform/engine.h"

class MainMenuManager : public engine::ComponentOf<MainMenuManager> {
 public:
  // The controller of the running (or last run) main menu; it records itself only if none is live.
  static inline engine::Handle<MainMenuManager> instance;
  // Level being played, 1 to 40 within its mode.
  static inline int currentLevel = 0;
  // Coins staked on a level against the opponent.
  static inline int CurrentBet = 0;
  // True while the main menu runs, false while a level runs.
  static inline bool InMenu = false;
  // The menu panel opened last.
  static inline engine::Handle<engine::GameObject> CurrentPanel;
};
