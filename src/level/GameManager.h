// The controller of one played level: set-up, crash rule, completion and failure.
#pragma once

#include "platform/engine.h"

class GameManager : public engine::ComponentOf<GameManager> {
 public:
  // The controller of the current level scene; each new one replaces the last.
  static inline engine::Handle<GameManager> gm;
  // True after a lost opponent level: the next one reuses the stored opponent car.
  static inline bool Aifailed = false;
};
