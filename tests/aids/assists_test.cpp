// The opening fly-over (once per level, ended by driving) and the accessibility switches: larger
// controls, the colour-safe spot and the slow-speed assist, each kept in the save store.
#include <gtest/gtest.h>

#include "aids/aids_fixture.h"
#include "camera/ParkingViews.h"
#include "level/ColourSafeSpot.h"
#include "level/HudManager.h"
#include "platform/render.h"
#include "settings/AidSettings.h"

namespace aids_test {
namespace {

using engine::Vec3;

TEST_F(AidsTest, TheFlyoverPlaysTheFirstTimeALevelIsPlayedAndLetsTheCarBe) {
  StartLot(1, 0);
  ParkingViews* views = engine::FindObjectOfType<ParkingViews>();
  ASSERT_NE(views, nullptr);
  EXPECT_TRUE(views->flyingOver());
  EXPECT_EQ(engine::PlayerPrefs::GetInt(PrefKeys::LevelFlyoverSeen("ClassicMode", 1)), 1);
  EXPECT_TRUE(engine::FindObjectOfType<ParkingAids>()->flyoverHint->activeSelf());
  // Its look at the spot from above, then back behind the car.
  runner.RunFor(1.5);
  EXPECT_GT(engine::Camera::main()->transform().position().z, 8.0f) << "over the spot, 16 m ahead";
  runner.RunFor(2.5);
  EXPECT_FALSE(views->flyingOver());
  EXPECT_FALSE(engine::FindObjectOfType<ParkingAids>()->flyoverHint->activeSelf());
  // Played again, the level starts behind the car at once.
  StartLot(1, 0);
  EXPECT_FALSE(engine::FindObjectOfType<ParkingViews>()->flyingOver());
}

TEST_F(AidsTest, DrivingEndsTheFlyoverAndTheCarDrivesMeanwhile) {
  StartLot(1, 0);
  ASSERT_TRUE(engine::FindObjectOfType<ParkingViews>()->flyingOver());
  Vec3 start = Car().transform().position();
  Controller().input.throttle = 0.4f;
  runner.Step(0.02f);
  EXPECT_FALSE(engine::FindObjectOfType<ParkingViews>()->flyingOver());
  runner.RunFor(1.0);
  EXPECT_GT(Car().transform().position().z - start.z, 0.2f);
}

TEST_F(AidsTest, LargerControlsGrowTheDrivingControlsAndAreKept) {
  StartLot(1, 0);
  engine::GameObject& gas = *HudManager::hud->GasBtn;
  EXPECT_FLOAT_EQ(gas.transform().localScale().x, 1.0f);
  AidSettings::Set(AidSettings::Switch::LargeControls, true);
  runner.RunFor(0.25);
  EXPECT_FLOAT_EQ(gas.transform().localScale().x, 1.25f);
  EXPECT_FLOAT_EQ(HudManager::hud->SteeringWheel->transform().localScale().x, 1.25f);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(PrefKeys::LargeControls), 1);
  // The next level starts with them large; switched off they are back.
  StartLot(1, 0);
  EXPECT_FLOAT_EQ(HudManager::hud->GasBtn->transform().localScale().x, 1.25f);
  AidSettings::Set(AidSettings::Switch::LargeControls, false);
  runner.RunFor(0.25);
  EXPECT_FLOAT_EQ(HudManager::hud->GasBtn->transform().localScale().x, 1.0f);
}

TEST_F(AidsTest, TheColourSafeSpotWearsStripesAndADiamond) {
  StartLot(1, 0);
  engine::GameObject& spot = *engine::FindObjectOfType<ParkingAids>()->spot();
  auto* look = spot.GetComponent<engine::MeshRenderer>();
  engine::MaterialPtr own = look->sharedMaterial();
  ASSERT_NE(own, nullptr);
  auto* safe = spot.GetComponent<ColourSafeSpot>();
  ASSERT_NE(safe, nullptr);
  EXPECT_FALSE(safe->safeShown());
  AidSettings::Set(AidSettings::Switch::ColourSafeSpot, true);
  EXPECT_EQ(look->sharedMaterial(), ColourSafeSpot::StripedMaterial());
  engine::GameObject* marker = engine::GameObject::Find("SafeSpotMarker");
  ASSERT_NE(marker, nullptr);
  runner.RunFor(0.25);
  EXPECT_NEAR(marker->transform().position().z, spot.transform().position().z, 1e-3f);
  EXPECT_GT(marker->transform().position().y, spot.transform().position().y + 1);
  AidSettings::Set(AidSettings::Switch::ColourSafeSpot, false);
  EXPECT_EQ(look->sharedMaterial(), own);
  EXPECT_EQ(engine::GameObject::Find("SafeSpotMarker"), nullptr) << "hidden with the setting off";
}

TEST_F(AidsTest, TheSlowAssistHoldsTheSlowClassInTightPlacesOnly) {
  AidSettings::Set(AidSettings::Switch::SlowAssist, true);
  StartLot(1, 0);
  Controller().input.brake = 1;
  runner.RunFor(0.25);
  // The wall 0.8 m behind: tight.
  EXPECT_EQ(Controller().maxspeed, HudManager::kSlow.maxspeed);
  EXPECT_EQ(Controller().maxEngineTorque, HudManager::kSlow.maxEngineTorque);
  EXPECT_TRUE(engine::FindObjectOfType<ParkingAids>()->assisting());
  // In the open, 10 m from the spot: the car's own class again.
  Car().transform().SetPosition({-6, 0.1f, 6});
  runner.RunFor(0.2);
  EXPECT_FALSE(engine::FindObjectOfType<ParkingAids>()->assisting());
  EXPECT_EQ(Controller().maxspeed, 48);
  // The medium class picked in the open is held back near the spot, and given back after.
  HudManager::hud->ChangeSpeed();
  Car().transform().SetPosition({0, 0.1f, 10});
  runner.RunFor(0.2);
  EXPECT_EQ(Controller().maxspeed, HudManager::kSlow.maxspeed);
  Car().transform().SetPosition({-6, 0.1f, 6});
  runner.RunFor(0.2);
  EXPECT_EQ(Controller().maxspeed, HudManager::kMedium.maxspeed);
  EXPECT_NE(engine::FindObjectOfType<ParkingAids>()->Summary().find("slow-assist"), std::string::npos);
}

}  // namespace
}  // namespace aids_test
