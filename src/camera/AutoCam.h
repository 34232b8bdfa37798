// The chase camera of the levels, as far as the level controller and the collision rules reach it:
// its registered instance, the rain flag it decides per level and the parked flag.
#pragma once

#include "platform/engine.h"

class AutoCam : public engine::ComponentOf<AutoCam> {
 public:
  static inline engine::Handle<AutoCam> ins;
  // Decided by the chase camera when its scene starts; read by the level's environment set-up.
  static inline bool rain = false;
  // On at the parking celebration: the camera circles the car.
  bool Parked = false;

  void Awake() override { ins = this; }
};
