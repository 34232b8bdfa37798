// The parking sensors against walls at known gaps, the beeper's period that follows, and the
// proximity bars.
#include <gtest/gtest.h>

#include <cmath>

#include "aids/aids_fixture.h"
#include "level/ParkingSensors.h"
#include "level/ProximityBars.h"

namespace aids_test {
namespace {

using engine::Vec3;

class SensorsTest : public AidsTest {
 protected:
  // Puts the back wall `gap` m behind the car's rear bumper (the sedan's body is 4.6 m long).
  void WallBehind(float gap) {
    const engine::Transform& car = Car().transform();
    float bumper = car.position().z - 2.3f;
    LevelObject("BackWall").transform().SetPosition({0, 0, bumper - gap - 0.25f});
  }
  ParkingSensors& Sensors() { return *engine::FindObjectOfType<ParkingAids>()->sensors(); }
};

TEST_F(SensorsTest, TheRearGapReadsTheWallsDistanceWithinReach) {
  const struct {
    int item;
    float gap;
    float expected;  // ParkingSensors::kNone: out of reach
  } cases[] = {{2, 2.0f, 2.0f}, {2, 1.0f, 1.0f}, {2, 0.3f, 0.3f}, {2, 0.0f, 0.0f}, {0, 2.0f, ParkingSensors::kNone}, {0, 1.0f, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE("item " + std::to_string(c.item) + ", gap " + std::to_string(c.gap));
    StartLot(1, c.item);
    Controller().input.brake = 1;
    WallBehind(c.gap);
    runner.RunFor(0.25);
    if (std::isinf(c.expected)) {
      EXPECT_TRUE(std::isinf(Sensors().gap(ParkingSensors::Rear))) << Sensors().gap(ParkingSensors::Rear);
    } else {
      EXPECT_NEAR(Sensors().gap(ParkingSensors::Rear), c.expected, 0.03f);
    }
    // Nothing stands before the car within reach; the basic and dual items have no side sensors.
    EXPECT_TRUE(std::isinf(Sensors().gap(ParkingSensors::Front)));
    EXPECT_TRUE(std::isinf(Sensors().gap(ParkingSensors::Right)));
  }
}

TEST_F(SensorsTest, TheAllRoundItemSeesTheParkedCarBesideAndTheSpotIsNoObstacle) {
  StartLot(1, 3);
  Controller().input.brake = 1;
  runner.RunFor(0.25);
  // The parked car's side is 2.55 − 0.95 = 1.6 m from the middle, the sedan's 0.9.
  EXPECT_NEAR(Sensors().gap(ParkingSensors::Right), 0.7f, 0.03f);
  EXPECT_TRUE(std::isinf(Sensors().gap(ParkingSensors::Left)));
  // Facing the spot from 1 m: its touch box is where the car goes, not a wall.
  const engine::Transform& spot = *engine::FindObjectOfType<ParkingAids>()->spot()->transform().parent();
  Car().transform().SetPosition(spot.position() - Vec3(0, 0, 2.7f + 1.0f + 2.3f));
  runner.RunFor(0.25);
  EXPECT_TRUE(std::isinf(Sensors().gap(ParkingSensors::Front))) << Sensors().gap(ParkingSensors::Front);
}

TEST(BeepPeriod, ShortensAsTheGapClosesAndHoldsUnderThirtyCentimetres) {
  const struct {
    float gap, period;
  } cases[] = {{2.0f, 0.885f}, {1.0f, 0.435f}, {0.3f, 0.12f}, {0.29f, 0}, {0.0f, 0}, {5.0f, 1.0f}};
  for (const auto& c : cases) EXPECT_NEAR(ParkingSensors::BeepPeriod(c.gap), c.period, 1e-4f) << c.gap;
  EXPECT_LT(ParkingSensors::BeepPeriod(ParkingSensors::kNone), 0) << "nothing measured: silence";
}

TEST_F(SensorsTest, TheBeeperBeepsAtThePeriodOfTheGapWhileReversing) {
  StartLot(1, 2);
  Controller().input.brake = 1;
  engine::AudioSource& beeper = *Sensors().beeper;
  // Standing in drive by the wall: quiet.
  WallBehind(1.0f);
  runner.RunFor(1.0);
  EXPECT_EQ(Sensors().beepsStarted(), 0);
  // In reverse at 1 m: a beep every 0.435 s.
  Controller().SetGearImmediate(CarController::kReverse);
  runner.RunFor(4.0);
  EXPECT_NEAR(Sensors().beepsStarted(), 4.0 / 0.435, 1.01);
  // Under 0.3 m the tone holds: it sounds at every look.
  WallBehind(0.15f);
  runner.RunFor(0.5);
  int playing = 0;
  for (int i = 0; i < 20; ++i) {
    runner.RunFor(0.25);
    playing += beeper.isPlaying();
  }
  EXPECT_EQ(playing, 20);
}

TEST(ProximityBarsRule, SegmentsLightFromTheOutsideInAsTheGapCloses) {
  const struct {
    float gap, reach;
    int lit;
  } cases[] = {{3.0f, 2.5f, 0}, {2.4f, 2.5f, 1}, {1.25f, 2.5f, 2}, {0.5f, 2.5f, 4}, {0.0f, 2.5f, 4}, {1.0f, 0.0f, 0}};
  for (const auto& c : cases) EXPECT_EQ(ProximityBars::LitSegments(c.gap, c.reach), c.lit) << c.gap << " of " << c.reach;
}

TEST_F(SensorsTest, TheBarsShowTheFittedSidesAndLightByTheGap) {
  StartLot(1, 3);
  Controller().input.brake = 1;
  WallBehind(0.5f);
  runner.RunFor(0.2);
  ProximityBars& bars = *engine::FindObjectOfType<ParkingAids>()->bars;
  EXPECT_EQ(bars.lit(ParkingSensors::Rear), ProximityBars::LitSegments(0.5f, 3.0f));
  EXPECT_EQ(bars.lit(ParkingSensors::Front), 0);
  EXPECT_GT(bars.lit(ParkingSensors::Right), 0);
  for (const engine::ObjectHandle& side : bars.sides) EXPECT_TRUE(side->activeSelf());
  StartLot(1, 0);
  runner.RunFor(0.25);
  ProximityBars& basic = *engine::FindObjectOfType<ParkingAids>()->bars;
  EXPECT_TRUE(basic.sides[ParkingSensors::Rear]->activeSelf());
  EXPECT_FALSE(basic.sides[ParkingSensors::Left]->activeSelf());
}

}  // namespace
}  // namespace aids_test
