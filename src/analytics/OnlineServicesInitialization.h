// Starts the engine's online services when its scene starts and logs how that ended.
#pragma once

#include "platform/engine.h"

class OnlineServicesInitialization : public engine::ComponentOf<OnlineServicesInitialization> {
 public:
  void Start() override;
};
