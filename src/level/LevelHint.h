// A teaching level's hint: at the start of the level (or `delay` later) its text stands over the HUD
// for a few seconds (the HUD shows it: HudManager::ShowLevelHint).
#pragma once

#include <string>

#include "platform/engine.h"

class LevelHint : public engine::ComponentOf<LevelHint> {
 public:
  std::string text;
  float seconds = 8.0f;  // how long it stands
  float delay = 0;       // seconds after the start it appears (a race shows it after its countdown)

  void Start() override;
};
