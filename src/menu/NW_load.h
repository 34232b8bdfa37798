// On a splash scene: starts loading the next scene in build order after a delay.
#pragma once

#include "platform/engine.h"

class NW_load : public engine::ComponentOf<NW_load> {
 public:
  float delay = 3;  // seconds of game time

  void Start() override;
  void Load_Scene();
};
