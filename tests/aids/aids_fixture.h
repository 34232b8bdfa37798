// A level of the aids' fixture lot (tests/aids/aids_lot.json, every level alike: the start point, a
// wall 0.8 m behind a sedan's bumper, a parked car on its right, the spot 16 m straight ahead) with
// the game's real car, started as the menu starts it.
#pragma once

#include <string>

#include "content/level_cars.h"
#include "content/level_file.h"
#include "level/GameManager.h"
#include "level/ParkingAids.h"
#include "platform/physics.h"
#include "platform/vehicle.h"
#include "state/GlobalManager.h"
#include "support/game_harness.h"

namespace aids_test {

inline constexpr const char* kAidsLot = CURBSIDE_ASSET_DIR "/../tests/aids/aids_lot.json";

class AidsTest : public testing_support::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    content::SetLevelFileOverride(kAidsLot);
  }
  // Starts level 1 of the classic mode on the lot with car `car` (its sensor item fitted) and lets
  // the car land on its wheels.
  void StartLot(int car = 1, int sensorItem = 0) {
    engine::PlayerPrefs::SetInt(PrefKeys::SelectedCar, car);
    engine::PlayerPrefs::SetInt(PrefKeys::CarSensor(car), sensorItem);
    GlobalManager::Player = content::LevelCarTemplate(car);
    StartLevel("ClassicMode", 1);
    runner.RunFor(0.5);
  }
  engine::GameObject& Car() { return *GameManager::gm->Player; }
  CarController& Controller() { return *GameManager::gm->PlayerController; }
  engine::GameObject& LevelObject(const std::string& path) {
    engine::Transform* t = GameManager::gm->Levels->transform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    return *t->gameObject();
  }
};

}  // namespace aids_test
