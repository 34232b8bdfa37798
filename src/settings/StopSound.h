// Switches off the sound source of its own object; bound to a scene event.
#pragma once

#include "platform/engine.h"

class StopSound : public engine::ComponentOf<StopSound> {
 public:
  void Sound_stop();
};
