// The game's own build list on a headless game host (app/game_host.h: the engine with physics, the
// in-memory store, frames of 0.02 s), for the fixtures that start levels as the menu does: the
// shipped assets and no level-file override (the test main puts the shared run state back before
// and after each test); a test fails when a scene it started was left unwired (platform/wiring.h).
// Fixtures derive from it and add what they watch.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game_host.h"
#include "content/BuildList.h"
#include "content/level_file.h"
#include "menu/MainMenuManager.h"
#include "platform/engine.h"
#include "runtime/engine.h"
#include "runtime/headless_runner.h"
#include "runtime/physics_world.h"
#include "state/LevelRules.h"
#include "state/PrefKeys.h"

namespace testing_support {

class GameTest : public ::testing::Test {
 protected:
  std::unique_ptr<cli::GameHost> host = cli::GameHost::Start(cli::InProcessRun(0.02f)).host;
  engine::Engine& engine = host->engine();
  engine::PhysicsWorld& world = host->physics();
  engine::HeadlessRunner& runner = host->runner();

  void SetUp() override {
    engine::SceneManager::SetBuildList(content::BuildList());
  }
  void TearDown() override {
    // Every scene the test started came out of its builder fully wired.
    std::string unwired;
    for (const engine::WiringReport& r : engine::SceneManager::TakeWiringReports()) unwired += r.Text() + "\n";
    EXPECT_EQ(unwired, "");
    content::SetLevelFileOverride({});
  }

  // Starts level `level` of `mode` as the menu would (the mode text, the balance, the level
  // number), and runs the two frames that build its scene and start its controller.
  void StartLevel(const std::string& mode, int level, int coins = 100) {
    engine::PlayerPrefs::SetString(PrefKeys::Mode, mode);
    engine::PlayerPrefs::SetInt(PrefKeys::Coins, coins);
    MainMenuManager::currentLevel = level;
    const ModeEntry* entry = LevelRules::FindMode(mode);
    ASSERT_NE(entry, nullptr) << mode;
    engine::SceneManager::LoadScene(LevelRules::SceneFor(*entry, level));
    runner.Step(0.02f);
    runner.Step(0.02f);
  }
  int Coins() const { return engine::PlayerPrefs::GetInt(PrefKeys::Coins); }
};

}  // namespace testing_support
