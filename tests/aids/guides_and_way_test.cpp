// The reversing guide lines' curve against the car's turning geometry, the edge arrow toward an
// unseen spot from four headings, and "show me" after two fails.
#include <gtest/gtest.h>

#include <cmath>

#include "aids/aids_fixture.h"
#include "camera/ParkingViews.h"
#include "level/GuideLines.h"
#include "level/HudManager.h"
#include "level/SpotPointer.h"
#include "level/WayShower.h"
#include "platform/object_helpers.h"
#include "runtime/ui_system.h"

namespace aids_test {
namespace {

using engine::Vec2;
using engine::Vec3;

// The radius of the circle through three points.
float Circumradius(Vec2 a, Vec2 b, Vec2 c) {
  float ab = glm::length(b - a), bc = glm::length(c - b), ca = glm::length(a - c);
  float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  return ab * bc * ca / (2 * std::abs(cross));
}

TEST(GuideLinesCurve, FollowsTheTurningCircleOfTheWheelbaseAndSteering) {
  GuideLines::Geometry car{2.75f, -1.375f, -2.3f, 0.9f};
  for (float steer : {8.0f, 20.0f, 35.0f}) {
    SCOPED_TRACE(steer);
    float radius = car.wheelbase / std::tan(glm::radians(steer));
    // The rear axle's midpoint runs on that circle...
    auto axle = [&](float d) { return GuideLines::PointAfterReversing(car, steer, d, {0, 0}); };
    EXPECT_NEAR(Circumradius(axle(0.5f), axle(1.5f), axle(2.5f)), radius, radius * 0.005f);
    // ...about the turning centre on the rear axle's line, on the side the wheels point to; the
    // body's rear corners (the drawn lines) on circles about the same centre.
    Vec2 centre{radius, car.rearAxleZ};
    for (float x : {-car.halfWidth, car.halfWidth}) {
      Vec2 corner{x, car.rearBumperZ - car.rearAxleZ};
      float expected = std::hypot(radius - x, corner.y);
      for (float d : {0.0f, 1.0f, 2.5f})
        EXPECT_NEAR(glm::length(GuideLines::PointAfterReversing(car, steer, d, corner) - centre), expected, 1e-3f) << x << " " << d;
    }
    // Backing with the wheels to the right swings the tail to the right; mirrored to the left.
    EXPECT_GT(axle(2.0f).x, 0);
    EXPECT_NEAR(GuideLines::PointAfterReversing(car, -steer, 2.0f, {0, 0}).x, -axle(2.0f).x, 1e-4f);
  }
  // Straight wheels: straight back.
  Vec2 p = GuideLines::PointAfterReversing(car, 0, 2.0f, {0.9f, -0.925f});
  EXPECT_NEAR(p.x, 0.9f, 1e-5f);
  EXPECT_NEAR(p.y, car.rearBumperZ - 2.0f, 1e-5f);
}

TEST_F(AidsTest, TheGuideLinesShowInReverseOnlyShapedByTheCar) {
  // The lines are shaped for drawn frames only.
  struct DrawnFrames {
    DrawnFrames() { engine::Drawing::SetEnabled(true); }
    ~DrawnFrames() { engine::Drawing::SetEnabled(false); }
  } drawnFrames;
  StartLot(1, 0);
  GuideLines& guides = *engine::FindObjectOfType<ParkingAids>()->guides();
  runner.RunFor(0.2);
  EXPECT_FALSE(guides.shown());
  // The sedan: axles 2.75 m apart about the middle, body 1.8 × 4.6 m.
  EXPECT_NEAR(guides.geometry.wheelbase, 2.75f, 1e-3f);
  EXPECT_NEAR(guides.geometry.rearAxleZ, -1.375f, 1e-3f);
  EXPECT_NEAR(guides.geometry.rearBumperZ, -2.3f, 1e-3f);
  EXPECT_NEAR(guides.geometry.halfWidth, 0.9f, 1e-3f);
  HudManager::PressGear();
  Controller().input.steering = 1;
  runner.RunFor(0.5);
  EXPECT_TRUE(guides.shown());
  // The drawn lines end where the rear corners will be after 2.5 m with the wheels as they are.
  const engine::Mesh& mesh = *guides.GetComponent<engine::MeshRenderer>()->mesh;
  const GuideLines::Geometry& g = guides.geometry;
  float steer = Controller().steerAngle();
  ASSERT_GT(steer, 20.0f);
  Vec2 corner = GuideLines::PointAfterReversing(g, steer, GuideLines::kLength, {g.halfWidth, g.rearBumperZ - g.rearAxleZ});
  // 26 pairs of vertices a line, every 0.1 m; the right line's last pair.
  Vec3 drawn = (mesh.positions[2 * 26 + 2 * 25] + mesh.positions[2 * 26 + 2 * 25 + 1]) * 0.5f;
  EXPECT_NEAR(drawn.x, corner.x, 0.02f);
  EXPECT_NEAR(drawn.z, corner.y, 0.02f);
  Controller().input.steering = 0;
  HudManager::PressGear();
  runner.RunFor(0.5);
  EXPECT_FALSE(guides.shown());
}

TEST(SpotPointerPlace, StaysHiddenOnScreenAndPointsFromTheEdgeOtherwise) {
  const Vec2 screen{1280, 720};
  const struct {
    Vec3 point;
    bool shown;
    float degrees;
    Vec2 pixel;
  } cases[] = {
      {{640, 300, 10}, false, 0, {0, 0}},
      {{3000, 360, 10}, true, 0, {1190, 360}},       // far right
      {{640, -900, 10}, true, 90, {640, 90}},        // above
      {{640, 300, -10}, true, -90, {640, 630}},      // behind, a little above the middle: shown below
      {{-500, 360, -10}, true, 0, {1190, 360}},      // behind on the left: to the right
  };
  for (const auto& c : cases) {
    SpotPointer::Placement p = SpotPointer::Place(c.point, screen, 90);
    EXPECT_EQ(p.shown, c.shown) << c.point.x << "," << c.point.y << "," << c.point.z;
    if (!c.shown) continue;
    EXPECT_NEAR(p.degrees, c.degrees, 0.5f);
    EXPECT_NEAR(p.pixel.x, c.pixel.x, 1.0f);
    EXPECT_NEAR(p.pixel.y, c.pixel.y, 1.0f);
  }
}

TEST_F(AidsTest, TheEdgeArrowPointsAtTheSpotFromFourHeadings) {
  engine::PlayerPrefs::SetInt(PrefKeys::LevelFlyoverSeen("ClassicMode", 1), 1);
  // The spot stands 16 m ahead of the start: the car turned to each heading, where the arrow goes.
  const struct {
    float yaw;
    bool shown;
    float degrees;  // 0 right, 90 up, 180 left, -90 down
  } cases[] = {{0, false, 0}, {90, true, 180}, {180, true, -90}, {270, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.yaw);
    StartLot(1, 0);
    Controller().input.brake = 1;
    Car().transform().SetRotation(engine::EulerDegrees(0, c.yaw, 0));
    runner.RunFor(6.0);
    const SpotPointer::Placement& p = engine::FindObjectOfType<ParkingAids>()->pointer->placement();
    EXPECT_EQ(p.shown, c.shown);
    if (c.shown) {
      EXPECT_NEAR(std::remainder(p.degrees - c.degrees, 360.0f), 0, 35) << p.degrees;
    }
  }
}

TEST_F(AidsTest, ShowMeIsOfferedAfterTwoFailsAndTheNextAttemptDrawsTheWay) {
  engine::UiSystem ui;
  ui.Install();
  StartLot(1, 0);
  ASSERT_FALSE(engine::IsShown(engine::FindObjectOfType<ParkingAids>()->showMeButton));
  GameManager::gm->LevelFail();
  EXPECT_FALSE(engine::FindObjectOfType<ParkingAids>()->showMeButton->activeSelf()) << "one fail is not yet two";
  StartLot(1, 0);
  GameManager::gm->LevelFail();
  ASSERT_TRUE(engine::FindObjectOfType<ParkingAids>()->showMeButton->activeSelf());
  // The fail panel's ad follows 0.8 s later; the button is pressed before.
  ASSERT_EQ(ui.ClickByName("ShowMeBtn"), engine::ClickResult::Clicked);
  runner.Step(0.02f);
  runner.Step(0.02f);
  runner.RunFor(1.0);
  WayShower* shower = engine::FindObjectOfType<WayShower>();
  ASSERT_NE(shower, nullptr);
  ASSERT_TRUE(shower->planned()) << shower->problem();
  // The drive ends at the spot; the ghost drives it while the player's car stands still.
  const planning::PathPoint& end = shower->path().points.back();
  Vec3 spot = engine::FindObjectOfType<ParkingAids>()->spot()->transform().position();
  EXPECT_LT(std::hypot(end.x - spot.x, end.z - spot.z), 3.0f);
  Vec3 ghostBefore = shower->ghost()->transform().position(), carBefore = Car().transform().position();
  runner.RunFor(2.0);
  EXPECT_GT(glm::length(shower->ghost()->transform().position() - ghostBefore), 1.0f);
  EXPECT_LT(glm::length(Car().transform().position() - carBefore), 0.05f) << "show me never drives the player's car";
  EXPECT_NE(engine::FindObjectOfType<ParkingAids>()->Summary().find("show-me"), std::string::npos);
}

}  // namespace
}  // namespace aids_test
