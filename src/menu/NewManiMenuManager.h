// An alternative, simpler level menu: stores the chosen level number and loads the first level scene.
#pragma once

#include "platform/engine.h"

class NewManiMenuManager : public engine::ComponentOf<NewManiMenuManager> {
 public:
  // Recorded when it wakes, if none is live.
  static engine::Handle<NewManiMenuManager> Instance;

  void Awake() override;
  void level_selection(int levels);
  void LoadLevel();
};
