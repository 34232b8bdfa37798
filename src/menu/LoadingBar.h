// The loading scene's bar: fills its image from left to right over `seconds` of game time.
#pragma once

#include "platform/engine.h"
#include "platform/ui.h"

class LoadingBar : public engine::ComponentOf<LoadingBar> {
 public:
  float seconds = 1;
  engine::Handle<engine::RectTransform> fill;

  void CheckWiring(engine::Wiring& wiring) const override;
  void Update() override;

 private:
  float elapsed_ = 0;
};
