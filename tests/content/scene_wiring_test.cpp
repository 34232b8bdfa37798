// Every scene of the build list, started as the game starts it, leaves no field of its components
// unwired; and the check itself names the object and the component whose field is empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/BuildList.h"
#include "content/game_start.h"
#include "content/level_cars.h"
#include "platform/wiring.h"
#include "state/LevelRules.h"
#include "support/game_harness.h"

namespace {

std::string Texts(const std::vector<engine::WiringReport>& reports) {
  std::string out;
  for (const engine::WiringReport& r : reports) out += r.Text() + "\n";
  return out;
}

class SceneWiringTest : public testing_support::GameTest {};

TEST_F(SceneWiringTest, TheSplashLoadingAndMenuScenesAreWired) {
  // Without the check the list of reports would be empty whatever the scenes hold, and the test
  // would pass while proving nothing.
  if (!engine::SceneManager::checksWiring()) GTEST_SKIP() << "the release build checks no wiring";
  for (int scene : {content::kSplashScene, content::kLoadingScene, content::kMainMenuScene}) {
    engine::SceneManager::LoadScene(scene);
    runner.Step();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, scene);
    // Taking the reports also clears them, so what is read here belongs to this scene and not to
    // the one before.
    std::vector<engine::WiringReport> reports = engine::SceneManager::TakeWiringReports();
    EXPECT_TRUE(reports.empty()) << Texts(reports);
  }
}

TEST_F(SceneWiringTest, EveryLevelSceneOfEveryModeIsWired) {
  if (!engine::SceneManager::checksWiring()) GTEST_SKIP() << "the release build checks no wiring";
  int count = 0;
  // Modes writes the number of entries into count, which bounds the loop below.
  const ModeEntry* modes = LevelRules::Modes(count);
  for (int i = 0; i < count; ++i) {
    const ModeEntry& mode = modes[i];
    // A mode of 20 levels is tried at level 1 alone, one of 21 or more at both.
    for (int level : {1, 21}) {
      if (level > mode.levels) continue;
      SCOPED_TRACE(std::string(mode.name) + " level " + std::to_string(level));
      // StartLevel answers with the reason for a refusal, and an empty text means the level
      // started. A refusal ends the test here, since there would be no scene to check.
      ASSERT_EQ(content::StartLevel(mode.name, level, content::LevelCarTemplate(0)), "");
      runner.Step();
      std::vector<engine::WiringReport> reports = engine::SceneManager::TakeWiringReports();
      EXPECT_TRUE(reports.empty()) << Texts(reports);
    }
  }
}

// A component that needs two fields, of which the builder set one.
class NeedsTwo : public engine::ComponentOf<NeedsTwo> {
 public:
  engine::ObjectHandle first, second;
  std::vector<engine::ObjectHandle> list;
  // The names are passed by hand and appear in the report as written, in the order of these calls.
  // A list is named once as a whole, not by the entry that is empty.
  void CheckWiring(engine::Wiring& wiring) const override {
    wiring.Need(first, "first");
    wiring.Need(second, "second");
    wiring.NeedEach(list, "list");
  }
};

TEST_F(SceneWiringTest, AnEmptyFieldIsReportedWithItsObjectAndComponent) {
  if (!engine::SceneManager::checksWiring()) GTEST_SKIP() << "the release build checks no wiring";
  // Replaces the game's scenes with a single one at index 0, whose builder leaves gaps on purpose:
  // second is never set.
  engine::SceneManager::SetBuildList({{"Probe", [] {
                                         engine::GameObject* root = engine::GameObject::Create("Root");
                                         engine::GameObject* child = engine::GameObject::Create("Child", &root->transform());
                                         child->SetActive(false);  // hidden objects are checked too
                                         auto* c = child->AddComponent<NeedsTwo>();
                                         c->first = root;
                                         // One null among entries that are set is enough for the
                                         // list to count as unwired.
                                         c->list = {root, nullptr};
                                       }}});
  engine::SceneManager::LoadScene(0);
  runner.Step();
  std::vector<engine::WiringReport> reports = engine::SceneManager::TakeWiringReports();
  // Two fields are empty but one report comes back: reports go by component, not by field.
  ASSERT_EQ(reports.size(), 1u) << Texts(reports);
  EXPECT_EQ(reports[0].object, "Root/Child");
  EXPECT_EQ(reports[0].missing, (std::vector<std::string>{"second", "list"}));
  // The type is printed with its namespace, so moving NeedsTwo out of the anonymous namespace
  // changes this text.
  EXPECT_EQ(reports[0].Text(), "scene 0 'Probe': (anonymous namespace)::NeedsTwo on 'Root/Child' lacks second, list");
  EXPECT_TRUE(engine::SceneManager::TakeWiringReports().empty()) << "taken once";
  // Puts the game's own scenes back, so that index 0 is the splash scene again.
  engine::SceneManager::SetBuildList(content::BuildList());
}

}  // namespace
