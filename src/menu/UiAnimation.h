// The opening animation of a menu panel, page or button: while enabled it plays a short pop-in on
// its object (scale up from `fromScale` with an overshoot), then, when `pulse` is on, keeps
// breathing gently (a button asking to be pressed). Switched off, the object rests at full size.
#pragma once

#include "platform/engine.h"

class UiAnimation : public engine::ComponentOf<UiAnimation> {
 public:
  float duration = 0.35f;  // seconds of the pop-in
  float fromScale = 0.85f;
  bool pulse = false;
  float pulseAmount = 0.04f;  // scale swing of the breathing
  float pulseSeconds = 1.2f;  // one breath

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

  // Seconds since it was last switched on.
  float elapsed() const { return elapsed_; }

 private:
  void SetScale(float s);
  float elapsed_ = 0;
};
