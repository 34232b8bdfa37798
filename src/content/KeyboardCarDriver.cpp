/*
 * Each frame samples the driving keys, has KeyboardDriving turn them into car input and gear
 * presses, then sets the lamps from the car's resulting state.
 */
#include "content/KeyboardCarDriver.h"

#include "platform/input.h"

void KeyboardCarDriver::Update() {
  auto* car = GetComponent<CarController>();
  if (!car) return;
  using engine::Input;
  using engine::KeyCode;
  DrivingKeys keys;
  keys.up = Input::GetKey(KeyCode::UpArrow);
  keys.down = Input::GetKey(KeyCode::DownArrow);
  keys.left = Input::GetKey(KeyCode::LeftArrow);
  keys.right = Input::GetKey(KeyCode::RightArrow);
  keys.w = Input::GetKey(KeyCode::W);
  keys.a = Input::GetKey(KeyCode::A);
  keys.s = Input::GetKey(KeyCode::S);
  keys.d = Input::GetKey(KeyCode::D);
  keys.space = Input::GetKey(KeyCode::Space);
  keys.r = Input::GetKey(KeyCode::R);
  KeyboardDriving::Result r = keyboard_.Update(keys, engine::Time::deltaTime());
  car->input = r.input;
  // A press during a running gear change is dropped. Otherwise kDrive goes to kReverse, and
  // whatever else the car is in goes to kDrive.
  if (r.gearPressed && !car->changingGear())
    car->StartGearChange(car->gear() == CarController::kDrive ? CarController::kReverse : CarController::kDrive);
  if (backLights) backLights->color = car->brakeLightsOn() ? brightColor : dimColor;
  if (engine::Transform* rev = transform().Find("ReverseLight")) {
    bool on = car->reverseLightsOn();
    // SetActive is called when the state differs, not on each frame.
    if (rev->gameObject()->activeSelf() != on) rev->gameObject()->SetActive(on);
  }
}
