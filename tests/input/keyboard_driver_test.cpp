// Desktop keyboard driving: the keys drive the car while held and leave its input alone otherwise,
// R changes gear, and the lamps follow the brake and the gear.
#include <gtest/gtest.h>

#include "content/car_visuals.h"
#include "content/cars.h"
#include "level/KeyboardCarDriver.h"
#include "platform/physics.h"
#include "runtime/engine.h"
#include "runtime/headless_runner.h"
#include "runtime/input_system.h"
#include "runtime/physics_world.h"

namespace {

struct KeyboardDriverTest : ::testing::Test {
  engine::Engine engine;
  engine::PhysicsWorld physics{engine};
  engine::InputSystem input;
  engine::HeadlessRunner runner{engine, 1.0f / 60};
  engine::GameObject* car = nullptr;
  KeyboardCarDriver* keys = nullptr;

  void SetUp() override {
    engine.AddSystem(&input);
    auto* ground = engine::GameObject::Create("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
    engine::GameObject* tmpl = BuildCarTemplate(1);
    AddCarVisuals(tmpl, 1);
    keys = tmpl->AddComponent<KeyboardCarDriver>();
    keys->backLights = CarMaterialsFor(1).backLights;
    car = engine::Instantiate(tmpl, engine::Vec3(0, 0.05f, 0), engine::Quat(1, 0, 0, 0));
    keys = car->GetComponent<KeyboardCarDriver>();
    runner.RunFor(0.5);  // settle on the wheels
  }
  CarController& controller() { return *car->GetComponent<CarController>(); }
};

TEST_F(KeyboardDriverTest, UpDrivesForwardAndLettingGoLeavesTheInputToOthers) {
  float z0 = car->transform().position().z;
  input.QueueKey(engine::KeyCode::UpArrow, true);
  runner.RunFor(1.5);
  EXPECT_GT(car->transform().position().z, z0 + 1.0f);
  input.QueueKey(engine::KeyCode::UpArrow, false);
  runner.RunFor(0.5);  // the keyboard's record eases back to rest
  // An on-screen pedal (any other writer) now owns the input; the keyboard does not reset it.
  controller().input.throttle = 0.7f;
  runner.RunFor(0.2);
  EXPECT_FLOAT_EQ(controller().input.throttle, 0.7f);
}

TEST_F(KeyboardDriverTest, RChangesGearAndTheLampsFollow) {
  ASSERT_EQ(controller().gear(), CarController::kDrive);
  engine::Transform* reverse = car->transform().Find("ReverseLight");
  ASSERT_TRUE(reverse);
  EXPECT_FALSE(reverse->gameObject()->activeSelf());
  input.QueueKey(engine::KeyCode::R, true);
  runner.Step();
  input.QueueKey(engine::KeyCode::R, false);
  runner.RunFor(0.6);
  EXPECT_EQ(controller().gear(), CarController::kReverse);
  EXPECT_TRUE(reverse->gameObject()->activeSelf());
  input.QueueKey(engine::KeyCode::Space, true);
  runner.RunFor(0.2);
  EXPECT_EQ(keys->backLights->color, keys->brightColor);
  input.QueueKey(engine::KeyCode::Space, false);
  runner.RunFor(0.5);
  EXPECT_EQ(keys->backLights->color, keys->dimColor);
}

TEST_F(KeyboardDriverTest, GearHookReplacesTheDirectToggle) {
  int pressed = 0;
  keys->onGearPressed = [&] { ++pressed; };
  input.QueueKey(engine::KeyCode::R, true);
  runner.RunFor(0.5);
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(controller().gear(), CarController::kDrive);
}

}  // namespace
