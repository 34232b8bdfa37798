// Prints how each car answers the throttle on flat ground: the distance covered and the speed after
// 1 s and 2 s of a steady throttle of 0.3, 0.6 and 1.0 from rest (the handling table of the notes).
#include <cstdio>

#include "content/cars.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/vehicle.h"
#include "runtime/engine.h"
#include "runtime/headless_runner.h"
#include "runtime/physics_world.h"

namespace {

struct Sample {
  float metres1, kmh1, metres2, kmh2;
};

Sample Measure(int carNumber, float throttle) {
  engine::Engine engine;
  engine::PhysicsWorld world{engine};
  engine::HeadlessRunner runner{engine, 0.02f};
  auto* ground = engine::GameObject::Create("Ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<engine::BoxCollider>()->SetSize({400, 1, 400});
  engine::GameObject* car = engine::Instantiate(BuildCarTemplate(carNumber), engine::Vec3(0), engine::Quat(1, 0, 0, 0));
  auto* controller = car->GetComponent<CarController>();
  runner.RunFor(1.0);  // settled on its wheels
  float z0 = car->transform().position().z;
  controller->input.throttle = throttle;
  Sample s{};
  runner.RunFor(1.0);
  s.metres1 = car->transform().position().z - z0;
  s.kmh1 = controller->forwardSpeed() * 3.6f;
  runner.RunFor(1.0);
  s.metres2 = car->transform().position().z - z0;
  s.kmh2 = controller->forwardSpeed() * 3.6f;
  return s;
}

}  // namespace

int main() {
  std::printf("| car | throttle | after 1 s | after 2 s |\n|---|---|---|---|\n");
  for (int car = 0; car < kCarCount; ++car)
    for (float throttle : {0.3f, 0.6f, 1.0f}) {
      Sample s = Measure(car, throttle);
      std::printf("| %s | %.1f | %.1f m, %.1f km/h | %.1f m, %.1f km/h |\n", CarSpecFor(car).name.c_str(), double(throttle),
                  double(s.metres1), double(s.kmh1), double(s.metres2), double(s.kmh2));
    }
  return 0;
}
