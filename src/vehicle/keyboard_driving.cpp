// KeyboardDriving: key states to a CarInput, with eased steering and pedals.
#include <algorithm>
#include <cmath>

#include "platform/vehicle.h"

KeyboardDriving::Result KeyboardDriving::Update(const DrivingKeys& keys, float dt) {
  dt = std::max(0.0f, dt);
  bool gas = keys.up || keys.w;
  bool brake = keys.down || keys.s || keys.space;
  int steer = int(keys.right || keys.d) - int(keys.left || keys.a);

  input_.throttle = engine::MoveTowards(input_.throttle, gas ? 1.0f : 0.0f, pedalRate * dt);
  input_.brake = keys.space ? 1.0f : engine::MoveTowards(input_.brake, brake ? 1.0f : 0.0f, pedalRate * dt);
  input_.handbrake = keys.space;
  if (steer != 0) {
    // Turning the other way first brings the wheel back at the faster centring rate.
    bool reversing = input_.steering * float(steer) < 0;
    input_.steering = engine::MoveTowards(input_.steering, float(steer), (reversing ? returnRate : steerRate) * dt);
  } else {
    input_.steering = engine::MoveTowards(input_.steering, 0.0f, returnRate * dt);
  }

  Result result;
  result.input = input_;
  result.gearPressed = keys.r && !rWasDown_;
  rWasDown_ = keys.r;
  return result;
}
