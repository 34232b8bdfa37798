// Survives every scene change and holds the car the player drives in the next level.
#pragma once

#include "platform/engine.h"

class GlobalManager : public engine::ComponentOf<GlobalManager> {
 public:
  // The entry of the menu's car list launched last; a copy of it is placed in each level.
  static engine::Handle<engine::GameObject> Player;

  void Awake() override;
};
