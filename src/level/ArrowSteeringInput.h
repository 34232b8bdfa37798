// The arrow-button steering: while an arrow is held the steering eases towards full lock on its
// side; with neither held (or both) it eases back to the centre.
#pragma once

#include "platform/engine.h"
#include "platform/ui_widgets.h"

class ArrowSteeringInput : public engine::ComponentOf<ArrowSteeringInput> {
 public:
  engine::Handle<engine::Button> left;
  engine::Handle<engine::Button> right;
  float steerRate = 2.5f;   // steering units per second towards the held side
  float returnRate = 4.0f;  // per second back to the centre

  float steering() const { return steering_; }

  void Update() override;
  void OnDisable() override { steering_ = 0; }

 private:
  float steering_ = 0;
};
