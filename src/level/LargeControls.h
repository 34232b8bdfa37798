// The larger-controls setting on the level HUD: the driving controls (steering wheel, arrows, gas,
// brake, gear box, control switch) grow by a quarter, toward the middle of the screen from the edge
// (the pedals from their corner, the gear box lifted clear of the grown gas pedal), and back when
// the setting goes off. Follows the setting and the control side.
// Sits on the HUD panel beside HudManager.
#pragma once

#include "platform/engine.h"

class LargeControls : public engine::ComponentOf<LargeControls> {
 public:
  static constexpr float kLargeScale = 1.25f;
  // Between the grown gas pedal and the gear box above it, as a fraction of the HUD's height.
  static constexpr float kGap = 0.01f;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  void Apply();

 private:
  engine::HandlerToken aidsToken_ = 0, settingsToken_ = 0;
};
