// The game's sound component: music, effects, reversing beeper and gear click.
#pragma once

#include "platform/engine.h"

class SoundsManager : public engine::ComponentOf<SoundsManager> {
 public:
  // The live sound manager; it records itself only if none is live.
  static inline engine::Handle<SoundsManager> instance;
};
