// On the time-attack clock: its label turns red, and the clock beats with a tick, while the clock
// runs in its last seconds, so a player sees and hears the time running out without reading it.
#pragma once

#include "platform/engine.h"

class ClockWarning : public engine::ComponentOf<ClockWarning> {
 public:
  static constexpr float kWarnSeconds = 5.0f;
  engine::ObjectHandle label;  // the clock's text ("Timer")
  engine::Color normal{1, 1, 1, 1};
  engine::Color warning{1.0f, 0.22f, 0.18f, 1};

  // Red from five seconds left on, also while the clock stands (paused at 3 s is still late).
  static bool Warns(float secondsLeft) { return secondsLeft <= kWarnSeconds; }

  void Update() override;

 private:
  float beat_ = 0;
};
