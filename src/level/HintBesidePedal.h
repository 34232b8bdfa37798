// On the first-level hint of the gas pedal: keeps the bubble beside the pedal, on its side toward
// the middle of the screen and level with its top, so it is neither under the gear box above the
// pedal nor off the screen's edge, whichever side the settings put the pedals on.
#pragma once

#include "platform/engine.h"

class HintBesidePedal : public engine::ComponentOf<HintBesidePedal> {
 public:
  float gap = 20;  // reference pixels between pedal and bubble

  void OnEnable() override { Place(); }
  void LateUpdate() override { Place(); }

 private:
  void Place();
};
