// The set-up of the opponent mode: places the computer-driven car and its panels.
#pragma once

#include "platform/engine.h"

class AiManager : public engine::ComponentOf<AiManager> {
 public:
  // The opponent-mode set-up of the current scene; each new one replaces the last.
  static inline engine::Handle<AiManager> Instance;

  engine::ObjectHandle AiPlayer;     // the chosen opponent car
  engine::ObjectHandle NoCoinPanel;  // shown when a retry is refused for lack of coins

  void Awake() override { Instance = this; }
};
