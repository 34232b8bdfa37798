// Ends an opponent level from an animation: its end event hides the animated object and runs the
// AI loss.
#pragma once

#include "platform/engine.h"

class AiFailCall : public engine::ComponentOf<AiFailCall> {
 public:
  void EndAnimation();
};
