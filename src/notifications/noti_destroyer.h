// Hides its object a set time after each time the object is shown (when isfalseonly is on), so an
// on-screen notice goes away by itself. Hiding the object earlier cancels the pending hide.
#pragma once

#include "platform/engine.h"

class noti_destroyer : public engine::ComponentOf<noti_destroyer> {
 public:
  bool isDestructable = false;  // not read
  bool isfalseonly = false;     // hide the object after the delay
  float DestroyAfter = 0;       // seconds of game time

  void Awake() override;
  void OnEnable() override;
};
