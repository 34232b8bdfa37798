#include "level/KeyboardCarDriver.h"

#include "level/TouchDriving.h"

void KeyboardCarDriver::Update() {
  auto* car = GetComponent<CarController>();
  if (!car) return;
  DrivingKeys keys = ReadDrivingKeys();
  KeyboardDriving::Result r = keyboard_.Update(keys, engine::Time::deltaTime());
  bool held = keys.up || keys.down || keys.left || keys.right || keys.w || keys.a || keys.s || keys.d || keys.space;
  // While easing back to rest after the keys let go, the record still moves.
  bool easing = r.input.throttle != 0 || r.input.brake != 0 || r.input.steering != 0 || r.input.handbrake;
  // While keys are held or the record eases back, and once more when it has come to rest.
  bool writing = held || easing;
  if (writing || wroteLastFrame_) car->input = r.input;
  wroteLastFrame_ = writing;
  if (r.gearPressed) {
    if (onGearPressed) {
      onGearPressed();
    } else if (!car->changingGear()) {
      car->StartGearChange(car->gear() == CarController::kDrive ? CarController::kReverse : CarController::kDrive);
    }
  }
  if (!driveLamps) return;
  if (backLights) backLights->color = car->brakeLightsOn() ? brightColor : dimColor;
  if (engine::Transform* rev = transform().Find("ReverseLight")) {
    bool on = car->reverseLightsOn();
    if (rev->gameObject()->activeSelf() != on) rev->gameObject()->SetActive(on);
  }
}
