// The settings panel: music and effect volumes, control side and scheme.
#pragma once

#include "platform/engine.h"

class Settings : public engine::ComponentOf<Settings> {
 public:
  // Control layout, back to left-hand steering-wheel controls at every start (never saved).
  static inline bool isLeft = true;
  static inline bool isRight = false;
  static inline bool isSteering = true;
};
