// Moves the values that earlier releases saved under other keys to today's keys, once at start-up,
// before the menu first reads the store.
#pragma once

#include "platform/engine.h"

class PlayerPrefManager : public engine::ComponentOf<PlayerPrefManager> {
 public:
  void Start() override { MoveLegacyKeys(); }

  // For each move in order: an old key present has its integer value written under the new key
  // (replacing what it held) and is deleted. Running it again changes nothing.
  static void MoveLegacyKeys();
};
