// One fixed physics step of a typical level: a car driving laps, 65 static colliders (walls,
// parked cars, props), one trigger parking spot it passes through, with contact callbacks.
#include <benchmark/benchmark.h>

#include <cmath>

#include "content/cars.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/vehicle.h"
#include "runtime/engine.h"
#include "runtime/headless_runner.h"
#include "runtime/physics_world.h"

namespace {

using engine::Vec3;

// Keeps the car lapping a circle of about 7 m at town speed.
struct LapDriver : engine::ComponentOf<LapDriver> {
  void FixedUpdate() override {
    auto* car = GetComponent<CarController>();
    car->input.steering = 0.6f;
    car->input.throttle = car->speed() < 15.0f ? 0.6f : 0.0f;
  }
};

struct EventCounter : engine::ComponentOf<EventCounter> {
  long long events = 0;
  void OnCollisionEnter(const engine::Collision&) override { ++events; }
  void OnTriggerEnter(engine::Collider&) override { ++events; }
  void OnTriggerExit(engine::Collider&) override { ++events; }
};

engine::GameObject* StaticBox(const char* name, const char* tag, Vec3 position, Vec3 size, float yaw = 0) {
  auto* o = engine::GameObject::Create(name);
  o->SetTag(tag);
  o->transform().SetPositionAndRotation(position, engine::EulerDegrees(0, yaw, 0));
  o->AddComponent<engine::BoxCollider>()->SetSize(size);
  return o;
}

struct Level {
  engine::Engine engine;
  engine::PhysicsWorld world{engine};
  engine::HeadlessRunner runner{engine, 0.02f};
  EventCounter* counter = nullptr;
  CarController* car = nullptr;
  LapDriver* driver = nullptr;

  Level() {
    engine::log::SetLevel(engine::LogLevel::Warning);
    StaticBox("Ground", "Untagged", {0, -0.5f, 0}, {120, 1, 120});  // 1
    for (int i = 0; i < 4; ++i) {                                   // 4 boundary walls
      float a = float(i) * 90.0f;
      Vec3 dir(std::sin(glm::radians(a)), 0, std::cos(glm::radians(a)));
      StaticBox("Wall", "crash", dir * 40.0f + Vec3(0, 1, 0), {80, 2, 0.5f}, a);
    }
    for (int i = 0; i < 24; ++i) {  // 24 parked cars in two rows
      float x = -30.0f + float(i % 12) * 5.5f;
      float z = i < 12 ? 22.0f : -22.0f;
      StaticBox("ParkedCar", "cars", {x, 0.8f, z}, {1.9f, 1.5f, 4.5f});
    }
    for (int i = 0; i < 36; ++i) {  // 36 cones, barriers and posts on a ring outside the lap
      float a = float(i) * 10.0f;
      Vec3 at(16.0f * std::sin(glm::radians(a)), 0.5f, 16.0f * std::cos(glm::radians(a)));
      StaticBox("Cone", "crash", at, {0.5f, 1, 0.5f}, a);
    }
    // The parking spot: a trigger the lap runs through.
    auto* spot = StaticBox("Spot", "Finish", {7.3f, 1, 0}, {3, 2, 3});
    spot->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    counter = spot->AddComponent<EventCounter>();

    engine::GameObject* prefab = BuildCarTemplate(0);
    auto* player = engine::Instantiate(prefab, {-7.3f, 0, 0}, engine::Quat(1, 0, 0, 0));  // laps round the origin
    driver = player->AddComponent<LapDriver>();
    player->AddComponent<EventCounter>();
    car = player->GetComponent<CarController>();
    runner.RunFor(3.0);  // settle and get lapping
  }
};

// The physics system's step: sync, vehicle, Bullet, write-back, contact pairs and callbacks.
void BM_PhysicsStep(benchmark::State& state) {
  Level level;
  long long steps = 0;
  for (auto _ : state) {
    level.driver->FixedUpdate();  // the fixed-updates that feed the step, as in a frame
    level.car->FixedUpdate();
    level.world.FixedStep(0.02f);
    ++steps;
  }
  state.counters["colliders"] = double(level.world.colliderCount());
  state.counters["spot_events"] = double(level.counter->events);
  state.counters["speed_kmh"] = level.car->speed();
  state.SetItemsProcessed(steps);
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// A whole engine frame of 0.02 s (one fixed step with every component's fixed-update, updates,
// wheel posing), for comparison.
void BM_EngineFrameWithOneStep(benchmark::State& state) {
  Level level;
  for (auto _ : state) level.engine.Tick(0.02f);
  state.counters["spot_events"] = double(level.counter->events);
}
BENCHMARK(BM_EngineFrameWithOneStep)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
