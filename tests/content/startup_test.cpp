// A start as on a phone: the build list, the move of old keys before the menu, the way to the menu.
#include <gtest/gtest.h>

#include "content/BuildList.h"
#include "runtime/headless_runner.h"
#include "state/GlobalManager.h"
#include "state/RunState.h"

namespace {

using engine::PlayerPrefs;

TEST(BuildList, SixteenScenesInBuildOrder) {
  auto scenes = content::BuildList();
  ASSERT_EQ(scenes.size(), size_t(content::kSceneCount));
  EXPECT_EQ(scenes[0].name, "Splash");
  EXPECT_EQ(scenes[1].name, "Loading");
  EXPECT_EQ(scenes[2].name, "Mainmenu");
  for (const auto& scene : scenes) EXPECT_TRUE(scene.build) << scene.name;
}

TEST(BuildList, StartMovesOldKeysAndReachesTheMainMenu) {
  ResetSharedRunState();
  engine::Engine engine;
  PlayerPrefs::SetInt("coins", 700);
  std::vector<int> activated;
  int coinsWhenMenuOpened = -1;
  engine::SceneManager::SetBuildList(content::BuildList());
  engine::SceneManager::AddSceneLoadedListener([&](const engine::Scene& scene) {
    activated.push_back(scene.buildIndex);
    if (scene.buildIndex == content::kMainMenuScene) coinsWhenMenuOpened = PlayerPrefs::GetInt("Coins");
  });
  engine::SceneManager::LoadScene(content::kSplashScene);
  engine::HeadlessRunner runner(engine);

  runner.Step();
  runner.Step();
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 700) << "moved as the first scene starts";
  EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
  engine::ObjectHandle global = engine::FindObjectOfType<GlobalManager>()->gameObject();

  EXPECT_TRUE(runner.RunUntil([] { return engine::SceneManager::GetActiveScene().buildIndex == 2; }, 10));
  EXPECT_EQ(activated, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(coinsWhenMenuOpened, 700);
  EXPECT_TRUE(global) << "the global manager survives into the menu";
  ResetSharedRunState();
}

}  // namespace
