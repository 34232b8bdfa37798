// Marks a panel that stands the game still while it is open (a level's settings panel, the opponent
// mode's pause). After a full-screen ad the game goes back to time scale 0 while such a panel is
// open, whatever time scale the ad was asked to leave behind.
#pragma once

#include "platform/engine.h"

class StopsGameClock : public engine::ComponentOf<StopsGameClock> {
 public:
  // Whether an enabled one sits on an object shown now, in any loaded scene.
  static bool AnyOpen();
};
