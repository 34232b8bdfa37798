// Desktop driving of a car with the keyboard (arrows/WASD, space brake, R gear), and its lamps:
// brake lamps brighten while braking, the reverse lamp shows in reverse. The keys take over the
// car's input only while one of them is held (and once more when the last is let go), so on-screen
// pedals keep working beside them.
#pragma once

#include <functional>

#include "platform/engine.h"
#include "platform/render.h"
#include "platform/vehicle.h"

class KeyboardCarDriver : public engine::ComponentOf<KeyboardCarDriver> {
 public:
  engine::MaterialPtr backLights;
  engine::Color dimColor{0.55f, 0.04f, 0.04f, 1};
  engine::Color brightColor{1.0f, 0.12f, 0.08f, 1};
  // What R does; empty: toggles the car between drive and reverse itself.
  std::function<void()> onGearPressed;
  bool driveLamps = true;  // false where the level's own light components do it

  void Update() override;

 private:
  KeyboardDriving keyboard_;
  bool wroteLastFrame_ = false;
};
