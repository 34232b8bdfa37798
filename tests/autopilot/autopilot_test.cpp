// The autopilot drives real cars (the vehicle package on the physics world) through shipped levels of
// every mode to the completed level.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "content/BuildList.h"
#include "content/level_cars.h"
#include "content/level_file.h"
#include "level/Autopilot.h"
#include "level/GameManager.h"
#include "level/LevelEvents.h"
#include "level/LevelRules.h"
#include "menu/MainMenuManager.h"
#include "platform/engine.h"
#include "runtime/engine.h"
#include "runtime/headless_runner.h"
#include "runtime/physics_world.h"
#include "state/GlobalManager.h"
#include "state/PrefKeys.h"
#include "state/RunState.h"

namespace {

struct Case {
  const char* mode;
  int level;
  int car;
};

// Early and late levels of each mode, with small and large cars; Modern's levels 7 and 11 are car parks
// (the newer and the older lift), its level 2 a street under a bridge. Under the sanitizers every
// other case.
const Case kCases[] = {
    {"ClassicMode", 1, 0},         {"ClassicMode", 38, 4},     {"ModernMode", 7, 6},
    {"ModernMode", 33, 3},         {"MissionMode", 3, 1},      {"MissionMode", 36, 5},
    {"TimeAttackMode", 4, 2},      {"TimeAttackMode", 19, 4},  {"SnowMode", 2, 0},
    {"SnowMode", 17, 5},           {"QuickMode", 11, 6},       {"QuickMode", 29, 3},
    {"ChallengeMode", 6, 1},       {"ChallengeMode", 40, 4},   {"MultiPlayerParking", 5, 2},
    {"MultiPlayerParking", 20, 2}, {"ModernMode", 11, 1},      {"ModernMode", 2, 0},
};

bool Sanitized() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return false;
}

class AutopilotDrives : public ::testing::TestWithParam<Case> {};

TEST_P(AutopilotDrives, TheLevelToItsCompletion) {
  const Case& c = GetParam();
  if (Sanitized() && (&c - kCases) % 2 == 1) GTEST_SKIP() << "one level per mode under the sanitizers";
  ResetSharedRunState();
  engine::Engine engine;
  engine::PhysicsWorld physics(engine);
  engine::HeadlessRunner runner(engine, 0.02f);
  content::SetAssetRoot(CURBSIDE_ASSET_DIR);
  content::SetLevelFileOverride({});
  engine::SceneManager::SetBuildList(content::BuildList());
  bool complete = false;
  int crashes = 0;
  int token = LevelEvents::Subscribe([&](const LevelEvent& e) {
    complete = complete || e.kind == LevelEvent::Kind::Complete;
    crashes += e.kind == LevelEvent::Kind::Crash;
  });
  // The opponent's car is drawn from a generator seeded by the clock: fix the clock so the race repeats.
  engine::WallClock::SetSource([] { return engine::WallTime{} + std::chrono::milliseconds(250); });
  engine::PlayerPrefs::SetString(PrefKeys::Mode, c.mode);
  engine::PlayerPrefs::SetInt(PrefKeys::Coins, 500);
  MainMenuManager::currentLevel = c.level;
  GlobalManager::Player = content::LevelCarTemplate(c.car);
  const ModeEntry* mode = LevelRules::FindMode(c.mode);
  ASSERT_NE(mode, nullptr);
  engine::SceneManager::LoadScene(LevelRules::SceneFor(*mode, c.level));
  runner.Step();
  runner.Step();
  ASSERT_TRUE(GameManager::gm && GameManager::gm->Player);
  Autopilot* pilot = Autopilot::Engage(*GameManager::gm->Player);
  ASSERT_NE(pilot, nullptr);
  for (int i = 0; i < 90 * 50 && !complete; ++i) runner.Step();
  LevelEvents::Unsubscribe(token);
  // A car park's spot is on the upper deck: the car went up the lift to park.
  if (std::string(c.mode) == "ModernMode" && (c.level == 7 || c.level == 11)) {
    EXPECT_NEAR(GameManager::gm->Player->transform().position().y, 3.0f, 0.3f);
  }
  EXPECT_TRUE(complete) << c.mode << " " << c.level << " car " << c.car << ": " << pilot->lastProblem()
                        << " after " << pilot->plansMade() << " plans";
  EXPECT_EQ(crashes, 0);
  EXPECT_GE(pilot->plansMade(), 1);
  engine::WallClock::SetSource(nullptr);
  ResetSharedRunState();
}

INSTANTIATE_TEST_SUITE_P(Modes, AutopilotDrives, ::testing::ValuesIn(kCases), [](const auto& info) {
  return std::string(info.param.mode) + "_" + std::to_string(info.param.level) + "_car" + std::to_string(info.param.car);
});

TEST(Autopilot, EngageRefusesAnObjectThatIsNoCar) {
  engine::Engine engine;
  engine::GameObject* o = engine::GameObject::Create("NotACar");
  EXPECT_EQ(Autopilot::Engage(*o), nullptr);
}

}  // namespace
