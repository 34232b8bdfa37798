// Press feedback for interface buttons: the button shrinks a little while a finger holds it and
// springs back when let go (real clock, so it also answers while the game is stopped).
#pragma once

#include "platform/engine.h"
#include "platform/ui_widgets.h"

class PressScale : public engine::ComponentOf<PressScale> {
 public:
  float pressedScale = 0.93f;
  float speed = 14;  // how fast it follows, per second
  // The button's own size, which the press shrinks from (the larger-controls setting raises it).
  float baseScale = 1;
  void SetBaseScale(float scale);

  void Update() override;
  void OnDisable() override;

 private:
  engine::Handle<engine::Selectable> button_;  // found once, not every frame
  float scale_ = 1;
};
