// One start path: a level scene is complete when its builder has run, however it is started. The
// level copy made when the level starts carries its renderers and surroundings, the weather's look
// follows the chase camera's decision, and a run that draws nothing holds the same objects as one
// that draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "camera/AutoCam.h"
#include "camera/RainyWeather.h"
#include "content/game_start.h"
#include "content/level_cars.h"
#include "content/level_file.h"
#include "level/GameManager.h"
#include "menu/MainMenuManager.h"
#include "platform/render.h"
#include "runtime/engine.h"
#include "runtime/headless_runner.h"
#include "runtime/physics_world.h"
#include "state/PrefKeys.h"
#include "state/RunState.h"

namespace {

using engine::GameObject;

// Every loaded object as "path [active] component types", in hierarchy order.
std::vector<std::string> SceneInventory() {
  std::vector<std::string> lines;
  engine::detail::ForEachLoadedObject([&](GameObject* o) {
    std::string path = o->name();
    for (engine::Transform* p = o->transform().parent(); p; p = p->parent()) path = p->gameObject()->name() + "/" + path;
    std::vector<std::string> types;
    for (const auto& c : o->components()) types.push_back(typeid(*c).name());
    std::sort(types.begin(), types.end());
    std::string line = path + (o->activeSelf() ? " on" : " off");
    for (const std::string& t : types) line += " " + t;
    lines.push_back(line);
    return true;
  });
  return lines;
}

class StartPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content::SetAssetRoot(CURBSIDE_ASSET_DIR);
    content::SetLevelFileOverride({});
    // The opponent mode picks its car by the clock's milliseconds.
    engine::WallClock::SetSource([] { return engine::WallTime{} + std::chrono::milliseconds(250); });
  }
  void TearDown() override {
    engine::WallClock::SetSource(nullptr);
    engine::Drawing::SetEnabled(false);
    AutoCam::rain = false;
  }
  // Starts the level as the menu launches it and runs until its controller has made the level.
  struct Started {
    engine::Engine engine;
    engine::PhysicsWorld physics{engine};
    engine::HeadlessRunner runner{engine, 0.02f};
  };
  static void Start(Started& s, const char* mode, int level, uint32_t seed = 1) {
    engine::Random::InitState(seed);
    ASSERT_EQ(content::StartLevel(mode, level, content::LevelCarTemplate(0)), "");
    s.runner.Step();
    s.runner.Step();
    ASSERT_TRUE(GameManager::gm && GameManager::gm->Levels);
  }
};

TEST_F(StartPathTest, TheLevelCopyIsDressedAndSurroundedWithoutAWindow) {
  Started s;
  Start(s, "ClassicMode", 1);
  GameObject* level = GameManager::gm->Levels.get();
  // Every object the level file gives a look to draws: the ground, the spot, parked cars, cones.
  for (const char* path : {"Ground", "SpotHolder/ParkingSpot/SpotBase", "SpotHolder/ParkingSpot/Finish", "ParkedCar0", "Cone0"}) {
    engine::Transform* t = level->transform().Find(path);
    ASSERT_TRUE(t) << path;
    EXPECT_TRUE(t->gameObject()->GetComponent<engine::MeshRenderer>()) << path << " has no renderer";
  }
  GameObject* scenery = GameObject::Find("Scenery");
  ASSERT_TRUE(scenery) << "no surroundings round the lot";
  // The lot's park: its grass and, in one mesh, hedges, lamps, trees and houses.
  ASSERT_TRUE(scenery->transform().Find("Field"));
  engine::Transform* props = scenery->transform().Find("Props");
  ASSERT_TRUE(props);
  EXPECT_GT(props->gameObject()->GetComponent<engine::MeshRenderer>()->mesh->triangleCount(), 5000u);
  // Headless: the same materials, without their painted pictures.
  auto* road = level->transform().Find("Ground")->gameObject()->GetComponent<engine::MeshRenderer>();
  EXPECT_FALSE(road->sharedMaterial()->mainTexture);
}

TEST_F(StartPathTest, DrawingChangesThePicturesNotTheObjects) {
  for (const char* mode : {"ClassicMode", "SnowMode", "MultiPlayerParking"}) {
    SCOPED_TRACE(mode);
    std::vector<std::string> headless, drawn;
    {
      Started s;
      Start(s, mode, 2);
      headless = SceneInventory();
    }
    ResetSharedRunState();
    engine::Drawing::SetEnabled(true);
    {
      Started s;
      Start(s, mode, 2);
      drawn = SceneInventory();
      auto* road = GameManager::gm->Levels->transform().Find("Ground")->gameObject()->GetComponent<engine::MeshRenderer>();
      EXPECT_TRUE(road->sharedMaterial()->mainTexture) << "drawing paints the asphalt";
    }
    engine::Drawing::SetEnabled(false);
    ResetSharedRunState();
    EXPECT_GT(headless.size(), 100u);
    EXPECT_EQ(headless.size(), drawn.size());
    auto [h, d] = std::mismatch(headless.begin(), headless.end(), drawn.begin(), drawn.end());
    if (h != headless.end() || d != drawn.end())
      ADD_FAILURE() << "headless: " << (h != headless.end() ? *h : "(end)") << "\ndrawn:    " << (d != drawn.end() ? *d : "(end)");
  }
}

TEST_F(StartPathTest, TheSkyFollowsTheChaseCamerasRain) {
  // Seeds that make the camera decide rain and a dry day.
  const engine::Color defaultSky = engine::RenderSettings{}.skyTopColor;
  bool sawRain = false, sawDry = false;
  for (uint32_t seed = 1; seed < 40 && !(sawRain && sawDry); ++seed) {
    Started s;
    Start(s, "ClassicMode", 1, seed);
    const engine::RenderSettings& rs = engine::RenderSettings::current();
    engine::Light* sun = engine::render_registry::Sun();
    ASSERT_TRUE(sun);
    auto* weather = engine::FindObjectOfType<RainyWeather>(true);
    ASSERT_TRUE(weather);
    if (AutoCam::rain) {
      sawRain = true;
      float rainyBlue = rs.skyTopColor.b, rainySun = sun->intensity;
      EXPECT_FALSE(rs.sunDisc);
      // The rain stopping brings the level's clear sky back; under the rain it was greyer and the
      // sun weaker.
      weather->gameObject()->SetActive(false);
      EXPECT_LT(rainyBlue, engine::RenderSettings::current().skyTopColor.b - 0.2f) << "a rainy level under a blue sky";
      EXPECT_FLOAT_EQ(rainySun, sun->intensity * 0.42f);
      EXPECT_TRUE(engine::RenderSettings::current().sunDisc);
    } else {
      sawDry = true;
      EXPECT_GT(rs.skyTopColor.b, defaultSky.b - 0.1f) << "a dry day under a grey sky";
      EXPECT_TRUE(rs.sunDisc);
    }
    ResetSharedRunState();
  }
  EXPECT_TRUE(sawRain && sawDry);
}

}  // namespace

TEST_F(StartPathTest, EveryWayInMovesTheOldKeysFirst) {
  using engine::PlayerPrefs;
  struct Case {
    const char* way;
    std::function<void()> start;
  } cases[] = {
      {"a level", [] { ASSERT_EQ(content::StartLevel("ClassicMode", 2, content::LevelCarTemplate(0)), ""); }},
      {"a scene", [] { content::StartScene(content::kMainMenuScene); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    Started s;
    PlayerPrefs::SetInt("coins", 700);
    PlayerPrefs::SetInt(PrefKeys::Coins, 50);
    PlayerPrefs::SetInt("level1", 12);
    c.start();
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Coins), 700);
    EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::ModeLevels("ClassicMode")), 12);
    ResetSharedRunState();
  }
}

TEST_F(StartPathTest, AnOpponentLevelStakesItsBetOnlyWhenTheCoinsCoverIt) {
  using engine::PlayerPrefs;
  struct Case {
    const char* mode;
    int coins, bet;
    std::string refusal;  // empty: started with the bet staked
  } cases[] = {
      {"MultiPlayerParking", 49, 50, "49 coins do not cover a bet of 50"},
      {"MultiPlayerParking", 50, 50, ""},
      {"ClassicMode", 500, 50, "only MultiPlayerParking takes a bet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.coins));
    Started s;
    PlayerPrefs::SetInt(PrefKeys::Coins, c.coins);
    EXPECT_EQ(content::StartLevel(c.mode, 1, content::LevelCarTemplate(0), c.bet), c.refusal);
    EXPECT_EQ(MainMenuManager::CurrentBet, c.refusal.empty() ? c.bet : 0);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Coins), c.coins) << "the bet is staked, not paid, when the level starts";
    ResetSharedRunState();
  }
}
