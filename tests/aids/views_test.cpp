// The level camera's views: each keeps the car on the screen, the top view holds the spot too, the
// rear view shows while reversing only, and the choice is kept in the save store across runs.
#include <gtest/gtest.h>

#include "camera/ParkingViews.h"
#include "content/level_cars.h"
#include "level/GameManager.h"
#include "level/HudManager.h"
#include "level/ParkingAids.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/screen.h"
#include "state/GlobalManager.h"
#include "support/game_harness.h"

namespace {

using engine::Vec2;
using engine::Vec3;

class ViewsTest : public testing_support::GameTest {
 protected:
  // The views are drawn frames' business: the camera keeps the car in sight (the clearance rule)
  // only where frames are drawn.
  void SetUp() override {
    GameTest::SetUp();
    engine::Drawing::SetEnabled(true);
    GlobalManager::Player = content::LevelCarTemplate(1);
  }
  void TearDown() override {
    engine::Drawing::SetEnabled(false);
    GameTest::TearDown();
  }
  // Level 3 of the classic mode with its fly-over already seen.
  void Start(ParkingViews::View view) {
    engine::PlayerPrefs::SetInt(PrefKeys::CameraView, int(view));
    engine::PlayerPrefs::SetInt(PrefKeys::LevelFlyoverSeen("ClassicMode", 3), 1);
    StartLevel("ClassicMode", 3);
    runner.RunFor(1.5);
  }
  // Where the main camera shows a world point: inside the screen and in front of the camera.
  static bool OnScreen(Vec3 world) {
    engine::Camera* camera = engine::Camera::main();
    Vec2 size{float(engine::Screen::width()), float(engine::Screen::height())};
    Vec3 p = camera->WorldToScreenPoint(world, size);
    return p.z > 0 && p.x >= 0 && p.y >= 0 && p.x <= size.x && p.y <= size.y;
  }
  engine::GameObject& Car() { return *GameManager::gm->Player; }
};

TEST_F(ViewsTest, EveryViewKeepsTheCarOnScreenAndTheTopViewTheSpotToo) {
  const struct {
    ParkingViews::View view;
    bool reverse;
    ParkingViews::View shown;
  } cases[] = {{ParkingViews::View::Chase, false, ParkingViews::View::Chase},
               {ParkingViews::View::Top, false, ParkingViews::View::Top},
               {ParkingViews::View::Rear, false, ParkingViews::View::Chase},
               {ParkingViews::View::Rear, true, ParkingViews::View::Rear}};
  for (const auto& c : cases) {
    SCOPED_TRACE(ParkingViews::ViewName(c.view) + std::string(c.reverse ? " reversing" : ""));
    Start(c.view);
    if (c.reverse) {
      HudManager::PressGear();
      runner.RunFor(1.0);
    }
    ParkingViews* views = engine::FindObjectOfType<ParkingViews>();
    ASSERT_NE(views, nullptr);
    EXPECT_EQ(views->shown(), c.shown);
    // The back of the car shows in every view (the rear view looks past it).
    const engine::Transform& car = Car().transform();
    EXPECT_TRUE(OnScreen(car.position() + car.up() * 1.0f - car.forward() * 2.2f)) << "the car's back is off the screen";
    if (c.shown != ParkingViews::View::Rear) {
      EXPECT_TRUE(OnScreen(car.position())) << "the car is off the screen";
    }
    if (c.shown == ParkingViews::View::Top) {
      ASSERT_NE(engine::FindObjectOfType<ParkingAids>()->spot(), nullptr);
      EXPECT_TRUE(OnScreen(engine::FindObjectOfType<ParkingAids>()->spot()->transform().position())) << "the spot is off the screen";
      // Looking down on them.
      EXPECT_LT(engine::Camera::main()->transform().forward().y, -0.95f);
    }
  }
}

}  // namespace
