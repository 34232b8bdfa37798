// Removes or only hides its object a set time after each time the object is shown.
#pragma once

#include "platform/engine.h"

class Destroyer : public engine::ComponentOf<Destroyer> {
 public:
  bool isDestructable = false;  // remove the object after the delay
  bool isfalseonly = false;     // hide the object after the delay
  float DestroyAfter = 0;       // seconds of game time

  void OnEnable() override;
  void Destruct();
  void OFF();
};
