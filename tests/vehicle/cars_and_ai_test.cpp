// The seven templates, the car against props, the computer driver and the keyboard mapping.
#include <set>

#include "vehicle_fixture.h"

namespace vehicle_test {
namespace {

// Counts the contacts its object hears of, by the other object's tag.
struct TagLog : engine::ComponentOf<TagLog> {
  std::vector<std::string> tags, names;
  void OnCollisionEnter(const engine::Collision& c) override {
    tags.push_back(c.gameObject->tag());
    names.push_back(c.gameObject->name());
  }
};

TEST_F(CarTest, EveryTemplateHasItsPartsAndDrives) {
  std::set<float> masses, lengths;
  for (int n = 0; n < kCarCount; ++n) {
    SCOPED_TRACE(CarSpecFor(n).name);
    if (car) engine::Destroy(car);
    SetUpCar(n, {float(n) * 12.0f - 36.0f, 0, 0});
    EXPECT_EQ(car->name(), "Car" + std::to_string(n) + "");
    masses.insert(body->mass());
    // Named parts the level, camera, lights and renderer code look for.
    engine::Transform* bodyPart = car->transform().Find("Body");
    ASSERT_NE(bodyPart, nullptr);
    EXPECT_EQ(bodyPart->gameObject()->tag(), "Player");
    auto* box = bodyPart->gameObject()->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    lengths.insert(box->size().z);
    EXPECT_EQ(car->GetComponentsInChildren<engine::Collider>(true).size(), 1u);
    ASSERT_NE(car->transform().Find("pivot"), nullptr);
    EXPECT_EQ(car->transform().Find("pivot")->gameObject()->tag(), "pivot");
    for (const char* part : {"WheelFL", "WheelFR", "WheelRL", "WheelRR", "BrakeLightL", "BrakeLightR", "ReverseLight"})
      EXPECT_NE(car->transform().Find(part), nullptr) << part;
    EXPECT_FALSE(car->transform().Find("ReverseLight")->gameObject()->activeSelf());
    EXPECT_EQ(controller->wheels.size(), 4u);
    EXPECT_EQ(controller->wheels[0].object.get(), car->transform().Find("WheelFL"));  // re-pointed into the copy
    // Settles on its wheels, drives off straight.
    Run(1.0);
    EXPECT_NEAR(Position().y, 0.0f, 0.06f);
    EXPECT_GT(UpY(), 0.999f);
    Drive(Throttle(1), 2.0);
    EXPECT_GT(Position().z, 3.0f);
    EXPECT_LT(std::abs(Position().x - (float(n) * 12.0f - 36.0f)), 0.2f);
    EXPECT_LE(controller->speed(), CarSpecFor(n).maxspeed + 1.0f);
  }
  EXPECT_EQ(masses.size(), size_t(kCarCount));
  EXPECT_GE(lengths.size(), 6u);
}

TEST_F(CarTest, APropSeesThePlayerColliderAndTheCarSeesTheProp) {
  SetUpCar(0);
  auto* carLog = car->AddComponent<TagLog>();
  auto* prop = engine::GameObject::Create("Cone");
  prop->SetTag("crash");
  prop->transform().SetPosition({0, 0.5f, 8});
  prop->AddComponent<engine::BoxCollider>()->SetSize({0.6f, 1, 0.6f});
  auto* propLog = prop->AddComponent<TagLog>();
  Run(0.5);
  Drive(Throttle(0.6f), 4.0);          // hits it at about 15 km/h, then keeps pushing
  Drive(CarInput{}, 3.0);              // and rests against it
  ASSERT_EQ(carLog->tags.size(), 1u);  // one hit, one event, on the car's root
  EXPECT_EQ(carLog->tags[0], "crash");
  ASSERT_EQ(propLog->tags.size(), 1u);
  EXPECT_EQ(propLog->tags[0], "Player");
  EXPECT_EQ(propLog->names[0], "Body");
  EXPECT_GT(UpY(), 0.95f);
}

TEST_F(CarTest, AiFollowsWaypointsToItsGoal) {
  SetUpCar(1);
  auto* ai = car->AddComponent<AiCarController>();
  ai->path = {{{0, 0, 10}, 15, false}, {{6, 0, 18}, 12, false}, {{6, 0, 26}, 10, false}};
  Run(0.5);
  ASSERT_TRUE(runner.RunUntil([&] { return ai->reachedGoal(); }, 20.0));
  EXPECT_EQ(ai->currentWaypoint(), 2);
  EXPECT_LT(glm::length(Vec3(Position().x - 6, 0, Position().z - 26)), ai->goalRadius + 0.3f);
  Run(2.0);  // and it stops there
  EXPECT_LT(controller->speed(), 0.3f);
  EXPECT_LT(glm::length(Vec3(Position().x - 6, 0, Position().z - 26)), 2.5f);
}

TEST_F(CarTest, AiBacksUpOnReverseSegments) {
  SetUpCar(0);
  auto* ai = car->AddComponent<AiCarController>();
  ai->path = {{{0, 0, 8}, 12, false}, {{0, 0, 2}, 8, true}};
  Run(0.5);
  ASSERT_TRUE(runner.RunUntil([&] { return ai->reachedGoal(); }, 20.0));
  EXPECT_EQ(controller->gear(), CarController::kReverse);
  EXPECT_LT(std::abs(Position().z - 2), 1.2f);
  EXPECT_GT(car->transform().forward().z, 0.9f);  // it backed, it did not turn round
}

TEST_F(CarTest, DisabledAiHoldsTheCarUntilSwitchedOn) {
  SetUpCar(0);
  auto* ai = car->AddComponent<AiCarController>();
  ai->path = {{{0, 0, 12}, 15, false}};
  ai->SetEnabled(false);
  Run(2.0);
  EXPECT_LT(std::abs(Position().z), 0.05f);
  ai->SetEnabled(true);
  Run(2.0);
  EXPECT_GT(Position().z, 1.0f);
  ai->SetEnabled(false);  // switched off mid-way: it brakes to a stop
  EXPECT_EQ(controller->input.throttle, 0.0f);
  EXPECT_EQ(controller->input.brake, 1.0f);
  Run(2.0);
  EXPECT_LT(controller->speed(), 0.3f);
  EXPECT_FALSE(ai->reachedGoal());
}

TEST(KeyboardDriving, KeysBecomeEasedInputAndGearPresses) {
  KeyboardDriving keys;
  DrivingKeys held;
  held.up = true;
  held.right = true;
  auto r = keys.Update(held, 0.1f);
  EXPECT_NEAR(r.input.throttle, 0.6f, 1e-5f);
  EXPECT_NEAR(r.input.steering, 0.3f, 1e-5f);  // eases in
  r = keys.Update(held, 1.0f);
  EXPECT_EQ(r.input.throttle, 1.0f);
  EXPECT_EQ(r.input.steering, 1.0f);
  EXPECT_EQ(r.input.brake, 0.0f);
  // WASD works the same; opposite keys cancel; released steering returns to centre.
  held = {};
  held.w = held.a = held.d = true;
  r = keys.Update(held, 0.1f);
  EXPECT_NEAR(r.input.steering, 0.5f, 1e-5f);
  r = keys.Update(held, 1.0f);
  EXPECT_EQ(r.input.steering, 0.0f);
  // Space: full brake at once, with the handbrake.
  held = {};
  held.space = true;
  r = keys.Update(held, 0.02f);
  EXPECT_EQ(r.input.brake, 1.0f);
  EXPECT_TRUE(r.input.handbrake);
  EXPECT_LT(r.input.throttle, 1.0f);
  held = {};
  held.s = true;
  r = keys.Update(held, 0.02f);
  EXPECT_FALSE(r.input.handbrake);
  EXPECT_GT(r.input.brake, 0.8f);
  // R: one gear press per key-down, however long it is held.
  held = {};
  held.r = true;
  EXPECT_TRUE(keys.Update(held, 0.02f).gearPressed);
  EXPECT_FALSE(keys.Update(held, 0.02f).gearPressed);
  held.r = false;
  EXPECT_FALSE(keys.Update(held, 0.02f).gearPressed);
  held.r = true;
  EXPECT_TRUE(keys.Update(held, 0.02f).gearPressed);
  EXPECT_EQ(keys.Update(DrivingKeys{}, -1.0f).input.brake, keys.current().brake);  // a negative frame changes nothing
}

}  // namespace
}  // namespace vehicle_test
