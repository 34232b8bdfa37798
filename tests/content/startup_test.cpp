// A start as on a phone: the build list, the move of old keys before the menu, the way to the menu.
#include <gtest/gtest.h>

#include "content/BuildList.h"
#include "content/SaveNotice.h"
#include "runtime/sqlite_prefs_store.h"
#include "support/file_size_limit.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "runtime/headless_runner.h"
#include "state/GlobalManager.h"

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
  EXPECT_TRUE(engine::SceneManager::TakeWiringReports().empty()) << "see the log for the fields left empty";
}

// A write the device refuses puts a notice over the game once, for a few seconds of real time,
// whatever scene is up; the game goes on underneath.
TEST(BuildList, EveryRunTellsThePlayerOnceWhenProgressCannotBeSaved) {
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  engine::Engine engine;
  auto opened = engine::SqlitePrefsStore::Open(dir / "prefs.db");
  ASSERT_TRUE(opened.store) << opened.error;
  engine.SetPrefsStore(std::move(opened.store));
  engine::SceneManager::SetBuildList(content::BuildList());
  engine::SceneManager::LoadScene(content::kSplashScene);
  engine::HeadlessRunner runner(engine);
  runner.RunFor(0.5);
  auto shown = [] {
    SaveNotice* notice = engine::FindObjectOfType<SaveNotice>();
    return notice && notice->panel && notice->panel->activeInHierarchy();
  };
  ASSERT_TRUE(engine::FindObjectOfType<SaveNotice>());
  EXPECT_FALSE(shown());

  auto refusedWrite = [] {
    testing_support::FileSizeLimit limit(64 << 10);
    PlayerPrefs::SetString("Big", std::string(200 << 10, 'x'));
  };
  refusedWrite();
  runner.Step();
  EXPECT_TRUE(shown());
  // Up on the real clock, also while the game stands still.
  engine::Time::setTimeScale(0);
  runner.RunFor(3);
  EXPECT_TRUE(shown());
  engine::Time::setTimeScale(1);
  EXPECT_TRUE(runner.RunUntil([] { return engine::SceneManager::GetActiveScene().buildIndex == 2; }, 10));
  EXPECT_FALSE(shown()) << "gone after its few seconds, in the menu as well";

  PlayerPrefs::SetInt("Coins", 1);  // saves what was kept
  EXPECT_FALSE(PlayerPrefs::UnsavedChanges());
  refusedWrite();
  runner.RunFor(0.5);
  EXPECT_FALSE(shown()) << "told once in a run";
}

}  // namespace
