// A flat test ground with a copy of one of the car templates on it.
#pragma once

#include <gtest/gtest.h>

#include "content/cars.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/vehicle.h"
#include "runtime/engine.h"
#include "runtime/headless_runner.h"
#include "runtime/physics_world.h"

namespace vehicle_test {

using engine::Vec3;

class CarTest : public ::testing::Test {
 protected:
  engine::Engine engine;
  engine::PhysicsWorld world{engine};
  engine::HeadlessRunner runner{engine, 0.02f};
  engine::GameObject* car = nullptr;
  CarController* controller = nullptr;
  engine::Rigidbody* body = nullptr;
  engine::GameObject* ground = nullptr;

  // A copy of car `number` on the test ground (made with the first car).
  void SetUpCar(int number = 0, Vec3 at = {0, 0, 0}, float yawDegrees = 0) {
    if (!ground) {
      ground = engine::GameObject::Create("Ground");
      ground->transform().SetPosition({0, -0.5f, 0});
      ground->AddComponent<engine::BoxCollider>()->SetSize({400, 1, 400});
    }
    engine::GameObject* prefab = BuildCarTemplate(number);
    car = engine::Instantiate(prefab, at, engine::EulerDegrees(0, yawDegrees, 0));
    controller = car->GetComponent<CarController>();
    body = car->GetComponent<engine::Rigidbody>();
  }
  void Run(double seconds) { runner.RunFor(seconds); }
  // Holds the input for the given time.
  void Drive(CarInput input, double seconds) {
    controller->input = input;
    Run(seconds);
  }
  static CarInput Throttle(float t, float steer = 0) {
    CarInput in;
    in.throttle = t;
    in.steering = steer;
    return in;
  }
  static CarInput Brake(float b = 1) {
    CarInput in;
    in.brake = b;
    return in;
  }
  Vec3 Position() const { return car->transform().position(); }
  float UpY() const { return car->transform().up().y; }
  float Heading() const {  // degrees, 0 = +Z, positive to the right (+X)
    Vec3 f = car->transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
};

}  // namespace vehicle_test
