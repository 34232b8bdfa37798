// On a level's result panels (the celebration, the revive offer, the fail and complete panels): while one is shown
// the driving HUD under it is hidden, so the panel's buttons never sit over the pedals and the
// wheel. The HUD comes back when the last of them closes, if it was shown when the first opened
// (a revive returns to driving; a parked car's HUD stays hidden).
#pragma once

#include "platform/engine.h"

class HidesDrivingControls : public engine::ComponentOf<HidesDrivingControls> {
 public:
  engine::ObjectHandle hud;  // the level's HUD panel

  void CheckWiring(engine::Wiring& wiring) const override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool hid_ = false;  // this panel hid the HUD when it opened
};
