/*
 * Moves the object on a sine around the local position it had at Start and sets its yaw from the
 * clock.
 */
#include "level/HoverBob.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

void HoverBob::Start() { base_ = transform().localPosition(); }

void HoverBob::Update() {
  float t = float(engine::Time::time());
  // A period of zero or less leaves the object at its base height.
  float phase = period > 0 ? t / period * glm::two_pi<float>() : 0;
  transform().SetLocalPosition(base_ + engine::Vec3(0, amplitude * std::sin(phase), 0));
  transform().SetLocalRotation(engine::EulerDegrees(0, spinSpeed * t, 0));
}
