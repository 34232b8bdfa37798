// Desktop driving of a car with the keyboard (arrows/WASD, space brake, R gear), and its lamps:
// brake lamps brighten while braking, the reverse lamp shows in reverse. For demo scenes; a level
// drives the car through its HUD.
#pragma once

#include "platform/engine.h"
#include "platform/render.h"
#include "platform/vehicle.h"

class KeyboardCarDriver : public engine::ComponentOf<KeyboardCarDriver> {
 public:
  engine::MaterialPtr backLights;
  engine::Color dimColor{0.55f, 0.04f, 0.04f, 1};
  engine::Color brightColor{1.0f, 0.12f, 0.08f, 1};

  void Update() override;

 private:
  KeyboardDriving keyboard_;
};
