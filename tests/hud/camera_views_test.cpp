// The level camera as a player meets it: the view button at a standstill, the chosen view kept
// while driving, the top view's heading, the chase view back behind the car after a turn, and no
// wall between the camera and the car in any view.
#include <cmath>

#include "camera/AutoCam.h"
#include "camera/ParkingViews.h"
#include "content/chase_camera.h"
#include "hud/hud_fixture.h"
#include "platform/render.h"
#include "platform/vehicle.h"
#include "settings/AidSettings.h"

namespace hud_test {
namespace {

using engine::Vec3;
using View = ParkingViews::View;

float Yaw(Vec3 f) { return glm::degrees(std::atan2(f.x, f.z)); }
float YawGap(Vec3 a, Vec3 b) {
  float d = std::fmod(Yaw(a) - Yaw(b) + 540.0f, 360.0f) - 180.0f;
  return std::abs(d);
}

// The views aim and clear the camera where frames are drawn only, so these runs draw theirs.
class CameraViewsTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    engine::Drawing::SetEnabled(true);
  }
  void TearDown() override {
    engine::Drawing::SetEnabled(false);
    HudTest::TearDown();
  }
  void Start(View stored) {
    engine::PlayerPrefs::SetInt(PrefKeys::CameraView, int(stored));
    engine::PlayerPrefs::SetInt(PrefKeys::LevelFlyoverSeen("ClassicMode", 3), 1);
    StartLevel("ClassicMode", 3);
    Seconds(1.5);
  }
  ParkingViews& views() { return *engine::FindObjectOfType<ParkingViews>(); }
  CarController& car() { return *gm().PlayerController; }
  engine::Transform& camera() { return engine::Camera::main()->transform(); }
  // The screen's up direction in the world, flattened.
  Vec3 ScreenUp() {
    Vec3 up = camera().up();
    return glm::normalize(Vec3(up.x, 0, up.z));
  }
};

TEST_F(CameraViewsTest, TheViewButtonChangesTheViewOfAStandingCar) {
  // From each stored view one press shows another; in drive the rear view would show the chase view
  // again, so the press passes over it.
  const struct {
    View stored;
    bool reverse;
    View shownAfter;
  } cases[] = {{View::Chase, false, View::Top}, {View::Top, false, View::Chase}, {View::Rear, false, View::Top},
               {View::Top, true, View::Rear}, {View::Rear, true, View::Chase}};
  for (const auto& c : cases) {
    SCOPED_TRACE(ParkingViews::ViewName(c.stored) + std::string(c.reverse ? " reversing" : ""));
    Start(c.stored);
    if (c.reverse) {
      HudManager::PressGear();
      Seconds(1.0);
    }
    ASSERT_LT(glm::length(gm().Player->GetComponent<engine::Rigidbody>()->velocity()), 0.05f);
    View before = views().shown();
    ASSERT_EQ(Click("ViewBtn"), engine::ClickResult::Clicked);
    Seconds(0.1);
    EXPECT_NE(views().shown(), before);
    EXPECT_EQ(views().shown(), c.shownAfter);
    EXPECT_EQ(ParkingViews::StoredView(), views().chosen());
  }
}

TEST_F(CameraViewsTest, AChosenViewStaysWhileTheCarDrives) {
  for (View view : {View::Top, View::Chase}) {
    SCOPED_TRACE(ParkingViews::ViewName(view));
    Start(view);
    ASSERT_TRUE(ui.PressByName("GasBtn"));
    for (int i = 0; i < 15; ++i) {
      Seconds(0.2);
      ASSERT_EQ(views().shown(), view) << "after " << (i + 1) * 0.2 << " s of driving";
    }
    EXPECT_GT(car().forwardSpeed(), 2.0f) << "the car did drive";
    ui.ReleaseByName("GasBtn");
  }
}

TEST_F(CameraViewsTest, TheTopViewTurnsWithTheCarUnlessNorthIsKeptUp) {
  for (bool northUp : {false, true}) {
    SCOPED_TRACE(northUp ? "north up" : "heading up");
    AidSettings::Set(AidSettings::Switch::NorthUp, northUp);
    Start(View::Top);
    // Turn the standing car a quarter round and let the rig follow.
    engine::Transform& body = gm().Player->transform();
    body.Rotate({0, 90, 0});
    Seconds(2.0);
    Vec3 heading = glm::normalize(Vec3(body.forward().x, 0, body.forward().z));
    if (northUp) {
      EXPECT_LT(YawGap(ScreenUp(), {0, 0, 1}), 3.0f);
    } else {
      EXPECT_LT(YawGap(ScreenUp(), heading), 5.0f);
    }
  }
}

TEST_F(CameraViewsTest, NoViewLetsAWallHideTheCar) {
  const struct {
    View view;
    bool reverse;
  } cases[] = {{View::Chase, false}, {View::Top, false}, {View::Rear, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(ParkingViews::ViewName(c.view));
    Start(c.view);
    engine::Transform& body = gm().Player->transform();
    // A wall across the way, 3.5 m behind the car and higher than it.
    auto* wall = engine::GameObject::Create("TestWall");
    wall->transform().SetPosition(body.position() - body.forward() * 3.5f + Vec3(0, 1.6f, 0));
    wall->transform().SetRotation(body.rotation());
    wall->AddComponent<engine::BoxCollider>()->SetSize({30, 3.2f, 0.4f});
    if (c.reverse) HudManager::PressGear();
    Seconds(1.0);
    Vec3 from = camera().position(), to = body.position() + Vec3(0, 0.8f, 0);
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast(from, to - from, glm::length(to - from) + 1, &hit));
    EXPECT_EQ(hit.rigidbody, gm().Player->GetComponent<engine::Rigidbody>()) << "the line to the car meets " << hit.gameObject()->name();
  }
}

// The level's chase rig on a car turned by hand: within half a second of the turn's end it is back
// behind the car.
TEST_F(HudTest, TheChaseCameraIsBehindTheCarHalfASecondAfterATurn) {
  auto* car = engine::GameObject::Create("Car");
  auto* pivot = engine::GameObject::Create("pivot", &car->transform());
  pivot->SetTag("pivot");
  pivot->transform().SetLocalPosition({0, 1, 0});
  auto* rig = content::BuildChaseCameraRig()->GetComponent<AutoCam>();
  rig->m_UpdateType = AbstractTargetFollower::UpdateType::ManualUpdate;
  const float dt = 1.0f / 60;
  auto drive = [&](float degreesPerSecond, float seconds) {
    for (int i = 0; i < int(seconds / dt + 0.5f); ++i) {
      car->transform().Rotate({0, degreesPerSecond * dt, 0});
      car->transform().TranslateWorld(car->transform().forward() * (3.0f * dt));
      rig->FollowTarget(dt);
    }
  };
  drive(0, 3.0f);
  ASSERT_LT(YawGap(rig->transform().forward(), car->transform().forward()), 1.0f);
  drive(45, 2.0f);  // a parking turn at full lock
  drive(0, 0.5f);
  EXPECT_LT(YawGap(rig->transform().forward(), car->transform().forward()), 8.0f);
}

}  // namespace
}  // namespace hud_test
