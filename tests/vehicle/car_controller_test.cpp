// The car on flat ground: rest, throttle, brakes, reverse, steering, top speed, tipping, snow.
#include <cmath>

#include "vehicle_fixture.h"

namespace vehicle_test {
namespace {

TEST_F(CarTest, StandsStillOnFlatGroundWithoutInput) {
  SetUpCar(0);
  // Lets the suspension settle first, so that the later comparison measures creeping and not the
  // initial drop.
  Run(1.5);
  Vec3 settled = Position();
  EXPECT_NEAR(settled.y, 0.0f, 0.05f);  // the wheels sit where the builder put them
  EXPECT_TRUE(controller->grounded());
  Run(3.0);
  EXPECT_LT(glm::length(Position() - settled), 0.01f);
  EXPECT_LT(controller->speed(), 0.05f);
  EXPECT_GT(UpY(), 0.999f);
}

TEST_F(CarTest, ThrottleDrivesForwardAndBrakeStopsAndHolds) {
  SetUpCar(0);
  Run(1.0);
  Drive(Throttle(1), 2.5);
  float v = controller->forwardSpeed() * 3.6f;
  EXPECT_GT(v, 18.0f);  // about 3 m/s²
  EXPECT_GT(Position().z, 5.0f);
  EXPECT_NEAR(Position().x, 0.0f, 0.1f);
  EXPECT_NEAR(Heading(), 0.0f, 1.0f);
  EXPECT_FALSE(controller->brakeLightsOn());
  EXPECT_GT(controller->engineSpeed01(), 0.2f);

  float z = Position().z, from = controller->forwardSpeed();
  Drive(Brake(), 1.5);
  EXPECT_TRUE(controller->brakeLightsOn());
  EXPECT_LT(controller->speed(), 0.2f);
  EXPECT_LT(Position().z - z, from * from / (2 * 6.0f));  // firm: at least 6 m/s² on the way down
  EXPECT_GT(UpY(), 0.98f);
  Vec3 stopped = Position();
  Drive(CarInput{}, 2.0);  // released: the car stays put
  EXPECT_LT(glm::length(Position() - stopped), 0.02f);
  EXPECT_FALSE(controller->brakeLightsOn());
}

TEST_F(CarTest, ReverseGearBacksUpAfterTheGearEngages) {
  SetUpCar(1);
  Run(1.0);
  controller->StartGearChange(CarController::kReverse);
  EXPECT_TRUE(controller->changingGear());
  // The change only starts above; the old gear stays reported until the new one engages, which
  // must happen between 0.1 and 0.3 seconds later.
  EXPECT_EQ(controller->gear(), CarController::kDrive);  // not yet engaged
  EXPECT_FALSE(controller->reverseLightsOn());
  Drive(Throttle(1), 0.1);  // throttle while engaging does nothing
  EXPECT_LT(controller->speed(), 0.1f);
  Run(0.2);
  EXPECT_EQ(controller->gear(), CarController::kReverse);
  EXPECT_TRUE(controller->reverseLightsOn());
  Drive(Throttle(1), 5.0);
  EXPECT_LT(Position().z, -5.0f);
  // forwardSpeed() is signed, so it is negative when backing up.
  EXPECT_LT(controller->forwardSpeed(), -3.0f);
  EXPECT_LE(controller->speed(), CarSpecFor(1).maxReverseSpeed + 1.0f);
  // Back to drive through the routine the HUD's gear button starts.
  controller->input = CarInput{};
  // ChangeGear is a coroutine, so it has to be started on the controller and given time by the Run
  // below.
  controller->StartCoroutine(controller->ChangeGear(CarController::kDrive));
  Run(0.5);
  EXPECT_EQ(controller->gear(), CarController::kDrive);
  Drive(Throttle(1), 3.0);
  EXPECT_GT(controller->forwardSpeed(), 3.0f);
}

TEST_F(CarTest, SteeringTurnsTightlyAtWalkingPace) {
  SetUpCar(0);
  Run(1.0);
  // Walking pace: a gentle pull of 0.75 m/s².
  const float walking = controller->ThrottleFor(0.75f);
  Drive(Throttle(walking, 1.0f), 4.0);
  EXPECT_GT(Heading(), 40.0f);  // turned right
  EXPECT_GT(Position().x, 1.0f);
  EXPECT_GT(controller->steerAngle(), 25.0f);
  Run(4.0);
  // A full circle comes within a tight radius: it never strays far from where it started.
  EXPECT_LT(glm::length(Vec3(Position().x, 0, Position().z)), 14.0f);
  controller->SetGearImmediate(CarController::kDrive);
  float before = Heading();
  Drive(Throttle(walking, -1.0f), 2.0);
  float turned = std::remainder(Heading() - before, 360.0f);
  EXPECT_LT(turned, -20.0f);  // and left
}

TEST_F(CarTest, TopSpeedIsRespectedAndFollowsTheSpeedClass) {
  SetUpCar(2);
  Run(0.5);
  Drive(Throttle(1), 12.0);
  float top = CarSpecFor(2).maxspeed;
  EXPECT_LE(controller->speed(), top + 1.0f);
  EXPECT_GT(controller->speed(), top - 6.0f);
  // The HUD's slow class.
  controller->maxspeed = 30;
  controller->maxEngineTorque = 40;
  Run(5.0);
  EXPECT_LE(controller->speed(), 31.0f);
  EXPECT_GT(controller->speed(), 24.0f);
}

TEST_F(CarTest, FullLockAtTopSpeedDoesNotTip) {
  // Every car: flat out, then the wheel hard over each way.
  for (int n = 0; n < kCarCount; ++n) {
    SCOPED_TRACE(CarSpecFor(n).name);
    // The fixture holds one car at a time, so the last one goes before the next is built. The
    // starts are 25 apart, at x -75, -50 and so on.
    if (car) engine::Destroy(car);
    SetUpCar(n, {float(n) * 25.0f - 75.0f, 0, -100});
    Run(0.5);
    Drive(Throttle(1), 9.0);
    EXPECT_GT(controller->speed(), CarSpecFor(n).maxspeed - 10.0f);
    float lowest = 1;
    // The wheel goes from full right straight to full left without a pause, which throws the body
    // from one side to the other.
    for (float steer : {1.0f, -1.0f}) {
      controller->input = Throttle(1, steer);
      for (int i = 0; i < 100; ++i) {
        runner.Step();
        // The lowest value over all steps is kept, because a car that tipped and fell back would
        // look fine at the end. A value of 0.9 is a lean of about 26 degrees.
        lowest = std::min(lowest, UpY());
      }
    }
    EXPECT_GT(lowest, 0.9f);
    Drive(Brake(), 3.0);
    EXPECT_LT(controller->speed(), 0.5f);
    EXPECT_GT(UpY(), 0.99f);
  }
}

TEST_F(CarTest, SnowLengthensBraking) {
  struct Case {
    float friction;
    float distance = 0;
  };
  Case cases[] = {{1.0f}, {0.25f}};
  for (Case& c : cases) {
    if (car) engine::Destroy(car);
    // The two runs start at x 40 and x 10, on separate strips of ground.
    SetUpCar(0, {c.friction * 40, 0, 0});
    controller->tyreFrictionMultiplier = c.friction;
    Run(0.5);
    controller->input = Throttle(1);
    // Both cars brake from the same speed, 20 km/h, not after the same time, since less grip may
    // also slow the run-up. If that speed is not reached the distances mean nothing, so the test
    // stops.
    ASSERT_TRUE(runner.RunUntil([&] { return controller->forwardSpeed() * 3.6f >= 20.0f; }, 10.0));
    float z = Position().z;
    Drive(Brake(), 4.0);
    EXPECT_LT(controller->speed(), 0.5f);
    c.distance = Position().z - z;
  }
  // With braking limited by grip alone, a quarter of the friction would take four times the
  // distance; 1.8 leaves a wide margin.
  EXPECT_GT(cases[1].distance, cases[0].distance * 1.8f);
}

TEST_F(CarTest, KinematicSwitchFreezesTheCarAndReleasesItAtRest) {
  SetUpCar(0);
  Run(1.0);
  Drive(Throttle(1), 2.0);
  // The switch comes at speed with the throttle still set, so the car must lose its motion at once
  // and not drive on.
  body->SetIsKinematic(true);  // parked or paused: it stops where it is
  Vec3 held = Position();
  Run(1.0);
  EXPECT_EQ(Position(), held);
  EXPECT_LT(controller->speed(), 0.01f);
  // The throttle is cleared before the body is released; otherwise the car would pull away and
  // hide whether the old speed came back.
  controller->input = CarInput{};
  body->SetIsKinematic(false);
  Run(1.5);
  EXPECT_LT(glm::length(Position() - held), 0.1f);
  EXPECT_LT(controller->speed(), 0.1f);
}

TEST_F(CarTest, EngineSoundVolumeFollowsItsMaximum) {
  SetUpCar(0);
  Run(0.5);
  controller->maxEngineSoundVolume = 0.5f;
  float idle = controller->engineVolume();
  EXPECT_GT(idle, 0.0f);
  EXPECT_LE(idle, 0.5f);
  Drive(Throttle(1), 3.0);
  float revving = controller->engineVolume();
  EXPECT_GT(revving, idle);
  EXPECT_LE(revving, 0.5f);
  EXPECT_GT(controller->engineRpm(), controller->idleRpm);
  // The volume is read with no step in between, so the new maximum must take effect immediately.
  controller->maxEngineSoundVolume = 0;  // "Sfx" off
  EXPECT_EQ(controller->engineVolume(), 0.0f);
}

TEST_F(CarTest, WheelObjectsArePosedFromTheSimulation) {
  SetUpCar(0);
  Run(1.0);
  engine::Transform* wheel = car->transform().Find("WheelFL");
  ASSERT_NE(wheel, nullptr);
  // On flat ground at height 0 the hub stands one wheel radius up.
  EXPECT_NEAR(wheel->localPosition().y, CarSpecFor(0).wheelRadius, 0.03f);
  controller->input = Throttle(0.5f, 1.0f);
  Run(0.5);
  // Steered right, and turning about its axle as it rolls.
  Vec3 axle = wheel->localRotation() * Vec3(1, 0, 0);
  // Rolling turns the wheel about this axle and leaves its direction alone, so a change here comes
  // from steering. Turned right by an angle, its z is minus the sine, and -0.2 is about 11.5
  // degrees.
  EXPECT_LT(axle.z, -0.2f);
  engine::Quat before = wheel->localRotation();
  Run(0.1);
  // This is the rotation between the two poses, in radians: more than 0.2 in 0.1 seconds means at
  // least 2 radians a second.
  EXPECT_GT(glm::angle(glm::inverse(before) * wheel->localRotation()), 0.2f);
}

}  // namespace
}  // namespace vehicle_test

namespace vehicle_test {
namespace {

// Metres covered in `seconds` of a steady throttle from rest.
class HandlingTest : public CarTest {
 protected:
  // Metres covered in `seconds` of a steady throttle from rest.
  float Covered(int number, float throttle, double seconds) {
    SetUpCar(number, {float(number) * 8.0f, 0, 0});
    Run(1.0);
    float z = Position().z;
    Drive(Throttle(throttle), seconds);
    return Position().z - z;
  }
};

TEST_F(HandlingTest, APartThrottleAlreadyPullsAndSmallCarsAreQuickerOffTheMarkThanTheVan) {
  const int mini = 6, sedan = 1, van = 5;
  // A light touch moves the car off as a car's pedal does: 0.3 covers well over 0.3 of full.
  float light = Covered(sedan, 0.3f, 2.0), full = Covered(sedan, 1.0f, 2.0);
  EXPECT_GT(light, 0.4f * full);
  EXPECT_LT(light, 0.7f * full);
  float byMini = Covered(mini, 0.6f, 2.0), bySedan = Covered(sedan, 0.6f, 2.0), byVan = Covered(van, 0.6f, 2.0);
  EXPECT_GT(byMini, bySedan * 1.08f);
  EXPECT_GT(bySedan, byVan * 1.15f);
  EXPECT_GT(byVan, 3.0f) << "even the van moves off briskly at 0.6";
}

TEST_F(CarTest, ThrottleForGivesTheAskedAccelerationOnEveryCar) {
  for (int car : {0, 5, 6}) {
    SCOPED_TRACE(car);
    SetUpCar(car, {float(car) * 8.0f, 0, 0});
    Run(1.0);
    float z = Position().z;
    controller->input = CarInput{};
    for (int i = 0; i < 50; ++i) {  // 1 s asking for 2 m/s²
      controller->input.throttle = controller->ThrottleFor(2.0f);
      runner.Step(0.02f);
    }
    EXPECT_NEAR(Position().z - z, 1.0f, 0.15f);  // s = a t² / 2
    EXPECT_EQ(controller->ThrottleFor(0), 0);
    EXPECT_EQ(controller->ThrottleFor(100), 1) << "as far as the car can";
  }
}

}  // namespace
}  // namespace vehicle_test
