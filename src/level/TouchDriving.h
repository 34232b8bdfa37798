// Feeds the player car's input record from the HUD's driving controls (gas and brake held, the
// steering wheel or the arrows) and, on desktop, from the keyboard (arrows/WASD, space, R for the
// gear button, Escape for the pause). A field of the record is written only when the controls'
// value for it changes, so other drivers of the record (input scripts, tests) are not overridden
// by idle controls.
#pragma once

#include "level/ArrowSteeringInput.h"
#include "level/SteeringWheelInput.h"
#include "platform/engine.h"
#include "platform/ui_widgets.h"
#include "platform/vehicle.h"

// The driving keys held now (arrows/WASD, space, R), for the keyboard mapping of the vehicle package.
DrivingKeys ReadDrivingKeys();

class TouchDriving : public engine::ComponentOf<TouchDriving> {
 public:
  engine::Handle<engine::Button> gas;
  engine::Handle<engine::Button> brake;
  engine::Handle<SteeringWheelInput> wheel;
  engine::Handle<ArrowSteeringInput> arrows;
  float pedalRiseRate = 5.0f;  // throttle per second while the gas is held: a gentle start
  float pedalFallRate = 10.0f;

  // What the controls ask for now (after this frame's update).
  const CarInput& wanted() const { return wanted_; }

  void Update() override;
  void OnDisable() override;

 private:
  void ReadControls(float dt);
  void HandleKeys(float dt);
  void WriteChanges();

  KeyboardDriving keyboard_;
  CarInput wanted_;
  CarInput written_;
  bool keyBraking_ = false;
};
