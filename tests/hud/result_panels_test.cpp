// The result panels' handlers: the next-level table, skip level, double cash, the rewarded offers
// through the ad manager, the opponent's retry, restart and back to the menu.
#include <memory>
#include <vector>

#include "analytics/FirebaseAnalyticsManager.h"
#include "hud_fixture.h"
#include "level/AiManager.h"
#include "platform/analytics.h"
#include "platform/audio.h"
#include "support/analytics_log.h"

using namespace hud_test;

namespace {

// Starts a level, brings up a result panel, then either presses its button or calls the handler
// directly, and reads the outcome from the scene, the saved values and the logged events. Direct
// calls skip the ad that a button may require. Scene changes need at least one frame to take
// effect, so tests step the runner before checking the scene.
class ResultPanelTest : public HudTest {
 protected:
  // The wrapper's dependency check is answered only when a test says so.
  testing_support::AnalyticsLog events{{engine::DependencyStatus::Available, /*holdDependencyAnswers=*/true}};
  // The Firebase events logged, by name.
  std::vector<std::string> Logged() const { return events.Names({sdk::Network::Firebase}); }
  // The analytics wrapper, initialised; like the real one it survives scene changes.
  void AddAnalytics() {
    // Created once and reused, because the wrapper outlives a scene change and the table test
    // calls this for every row.
    if (!FirebaseAnalyticsManager::instance())
      engine::GameObject::Create("Analytics")->AddComponent<FirebaseAnalyticsManager>();
    // Set by hand because the dependency answer is held back; events are sent only once this flag
    // is true.
    FirebaseAnalyticsManager::instance()->firebaseInitialized = true;
  }
  // Searched for on each call, since a scene change replaces the panels. It needs a running level,
  // as the result is dereferenced unchecked.
  GamePanelManager& panels() { return *engine::FindObjectOfType<GamePanelManager>(); }
  int Progress(std::string_view mode) { return engine::PlayerPrefs::GetInt(PrefKeys::ModeLevels(mode)); }
};

}  // namespace

TEST_F(ResultPanelTest, NextLevelWalksTheLevelSceneTable) {
  struct Case {
    const char* mode;
    int level, bet;
    int scene, nextLevel, nextBet;
    const char* startEvent;
  };
  // Level 19 leads to 20 within scene 3, while 20 crosses into scene 4 for level 21. At a mode's
  // last level, such as 40 in ClassicMode, the level number stays, scene 2 loads and the start
  // event repeats that number. The opponent row also raises the bet from 100 to 150.
  const Case cases[] = {
      {"ClassicMode", 19, 0, 3, 20, 0, "level_start_20_classic_mode"},
      {"ClassicMode", 20, 0, 4, 21, 0, "level_start_21_classic_mode"},
      {"ClassicMode", 40, 0, 2, 40, 0, "level_start_40_classic_mode"},
      {"TimeAttackMode", 20, 0, 2, 20, 0, "level_start_20_timeattack_mode"},
      {"MultiPlayerParking", 3, 100, 15, 4, 150, "level_start_4_ai_mode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.level));
    MainMenuManager::CurrentBet = c.bet;
    // A static flag, cleared for each row so that only this row's press can turn it on.
    GamePanelManager::Aiplaying = false;
    StartLevel(c.mode, c.level);
    AddAnalytics();
    gm().CompleteLevel();
    // Drops what completing the level logged, leaving only the event of the press to compare.
    events.Clear();
    ASSERT_EQ(Click("NextBtn"), engine::ClickResult::Clicked);
    Frames(1);
    EXPECT_EQ(Scene(), c.scene);
    EXPECT_EQ(MainMenuManager::currentLevel, c.nextLevel);
    EXPECT_EQ(MainMenuManager::CurrentBet, c.nextBet);
    EXPECT_EQ(GamePanelManager::Aiplaying, c.scene == LevelRules::kOpponentScene);
    EXPECT_EQ(Logged(), std::vector<std::string>{c.startEvent});
  }
}

TEST_F(ResultPanelTest, NextLevelWithoutInitialisedAnalyticsOrAKnownModeSendsNothing) {
  StartLevel("ClassicMode", 5);
  // The wrapper exists but its initialised flag is left alone, so the move to level 6 must work
  // while the log stays empty.
  engine::GameObject::Create("Analytics")->AddComponent<FirebaseAnalyticsManager>();  // not initialised
  panels().NextLevel();
  Frames(1);
  EXPECT_EQ(Scene(), 3);
  EXPECT_EQ(MainMenuManager::currentLevel, 6);
  EXPECT_TRUE(Logged().empty());

  // A mode text outside the table loads nothing.
  engine::PlayerPrefs::SetString(PrefKeys::Mode, "FastMode");
  // The saved mode is read at the time of the call, not remembered from the level's start, so
  // overwriting it is enough to reach the unknown case.
  panels().NextLevel();
  Frames(1);
  EXPECT_EQ(Scene(), 3);
  EXPECT_EQ(MainMenuManager::currentLevel, 6);
}

TEST_F(ResultPanelTest, SkipLevelCountsTheLevelThenMovesOn) {
  // Progress 11 is one short of the level being skipped, so the skip raises it to 12.
  engine::PlayerPrefs::SetInt(PrefKeys::ModeLevels("ChallengeMode"), 11);
  StartLevel("ChallengeMode", 12, 70);
  panels().SkipLevel();
  Frames(1);
  EXPECT_EQ(Progress("ChallengeMode"), 12);
  EXPECT_EQ(MainMenuManager::currentLevel, 13);
  EXPECT_EQ(Scene(), 13);
  EXPECT_EQ(Coins(), 70) << "a skip pays nothing";

  // Skipping a level below the progress leaves it.
  engine::PlayerPrefs::SetInt(PrefKeys::ModeLevels("ChallengeMode"), 30);
  // Now in level 13 with progress 30: the level moves on to 14, but progress must not change.
  panels().SkipLevel();
  Frames(1);
  EXPECT_EQ(Progress("ChallengeMode"), 30);
  EXPECT_EQ(MainMenuManager::currentLevel, 14);
}

// Completing pays 50 on top of 100, and each DoubleCash adds another 50: 150, 200, 250. The
// handler does not limit itself to one use.
TEST_F(ResultPanelTest, DoubleCashTwiceAddsAHundredAndShowsIt) {
  StartLevel("ClassicMode", 2, 100);
  gm().CompleteLevel();
  engine::GameObject* complete = gm().CompletePanel.get();
  EXPECT_EQ(TextAt(complete, {0, 2, 0}), "50");
  EXPECT_EQ(TextAt(complete, {0, 3, 0}), "150");
  EXPECT_EQ(TextAt(complete, {3, 0}), "150");
  panels().DoubleCash();
  EXPECT_EQ(Coins(), 200);
  EXPECT_EQ(TextAt(complete, {0, 2, 0}), "100");
  // The earned and total labels exist under both child 0 and child 1 of the panel, and both copies
  // must be updated together.
  EXPECT_EQ(TextAt(complete, {1, 2, 0}), "100");
  EXPECT_EQ(TextAt(complete, {0, 3, 0}), "200");
  EXPECT_EQ(TextAt(complete, {1, 3, 0}), "200");
  panels().DoubleCash();
  EXPECT_EQ(Coins(), 250);
  EXPECT_EQ(TextAt(complete, {1, 3, 0}), "250");
}

TEST_F(ResultPanelTest, RewardedOffersPayOnlyWhenTheAdPays) {
  StartLevel("ClassicMode", 2, 100);
  gm().CompleteLevel();
  ASSERT_EQ(Coins(), 150);

  // Without an ad manager nothing can pay.
  ASSERT_EQ(Click("DoubleCashBtn"), engine::ClickResult::Clicked);
  EXPECT_EQ(Coins(), 150);
  // With no manager to run the ad, the press must not leave a handler waiting, or a later paid ad
  // would grant this reward too.
  EXPECT_TRUE(AdsManager_AdmobMediation::GetRewards.Empty());

  ScriptedAds& ads = AddAds();
  ads.paysRewards = false;
  Click("DoubleCashBtn");
  EXPECT_EQ(ads.rewardedCalls, 1);
  EXPECT_EQ(Coins(), 150) << "an ad closed early grants nothing";
  // The unpaid handler stays registered after the ad closes. It is the next offer that clears it.
  EXPECT_EQ(AdsManager_AdmobMediation::GetRewards.Count(), 1u);
  // The next offer drops the unpaid handler first, so one paid ad pays once.
  ads.paysRewards = true;
  Click("DoubleCashBtn");
  EXPECT_EQ(ads.rewardedCalls, 2);
  // 150 + 50. Had the stale handler also run, the total would be 250.
  EXPECT_EQ(Coins(), 200);
  EXPECT_TRUE(AdsManager_AdmobMediation::GetRewards.Empty());
}

TEST_F(ResultPanelTest, RewardedSkipAndReviveRunTheirHandlers) {
  StartLevel("ClassicMode", 4, 100);
  ScriptedAds& ads = AddAds();  // found by the game and kept across scene changes
  gm().LevelFail();
  ASSERT_EQ(Click("SkipBtn"), engine::ClickResult::Clicked);
  Frames(1);
  EXPECT_EQ(MainMenuManager::currentLevel, 5);
  // Progress rises by one, from nothing to 1, and does not jump to the number of the skipped
  // level.
  EXPECT_EQ(Progress("ClassicMode"), 1);

  EXPECT_EQ(ads.rewardedCalls, 1);

  StartLevel("ClassicMode", 5, 1000);
  // Confirms that the manager survived both scene changes before the reference is used again.
  ASSERT_EQ(AdsManager_AdmobMediation::Instance(), &ads);
  // With a limit of one, a single CheckCrashCount call brings up the revive offer without driving
  // into anything.
  gm().crasheAllowed = 1;
  gm().CheckCrashCount();
  ASSERT_TRUE(Shown(gm().RevivePanel));
  panels().WatchAdRevivePlayer();
  EXPECT_EQ(ads.rewardedCalls, 2);
  EXPECT_FALSE(Shown(gm().RevivePanel));
}

TEST_F(ResultPanelTest, ReviveHidesTheOfferAndPutsTheCarBackOnTheStart) {
  AddAds();  // the revive is paid for by a rewarded ad, which this one pays at once
  StartLevel("ClassicMode", 3, 1000);
  engine::GameObject& car = *gm().Player;
  // Moves and turns the car away from the start so that the checks on position and rotation both
  // mean something.
  car.transform().SetPosition(car.transform().position() + engine::Vec3(3, 0, 9));
  car.transform().SetEulerAngles({0, 70, 0});
  gm().crasheAllowed = 1;
  gm().CheckCrashCount();
  ASSERT_TRUE(Shown(gm().RevivePanel));
  EXPECT_FALSE(Shown(gm().HudPanel)) << "the driving controls under the offer";
  ASSERT_EQ(Click("ReviveBtn"), engine::ClickResult::Clicked);
  EXPECT_FALSE(Shown(gm().RevivePanel));
  EXPECT_TRUE(Shown(gm().HudPanel)) << "back to driving";
  EXPECT_LT(glm::length(car.transform().position() - gm().StartPos->position()), 1e-4f);
  // The absolute value is needed because a quaternion and its negation are the same rotation. A
  // dot product above 0.9999 allows a difference of about 1.6 degrees.
  EXPECT_GT(std::abs(glm::dot(car.transform().rotation(), gm().StartPos->rotation())), 0.9999f);
  EXPECT_FALSE(car.GetComponent<engine::Rigidbody>()->isKinematic());

  // Giving up instead fails the level and closes the offer.
  gm().CheckCrashCount();
  ASSERT_EQ(Click("GiveUpBtn"), engine::ClickResult::Clicked);
  EXPECT_FALSE(Shown(gm().RevivePanel));
  EXPECT_TRUE(Shown(gm().FailPanel));
  EXPECT_FALSE(Shown(gm().HudPanel)) << "the offer closed, the fail panel still covers the controls";
}

TEST_F(ResultPanelTest, OpponentRetryNeedsCoinsForTheBet) {
  MainMenuManager::CurrentBet = 50;
  // The bet is taken from the 90 coins by the end of the failed level, leaving 40, which is too
  // little for another bet of 50.
  StartLevel("MultiPlayerParking", 6, 90);
  gm().LevelFailAi();
  ASSERT_EQ(Coins(), 40);
  EXPECT_EQ(TextAt(gm().FailPanel.get(), {0, 2, 0}), "50");
  EXPECT_EQ(TextAt(gm().FailPanel.get(), {0, 3, 0}), "40");
  ASSERT_EQ(Click("RetryBtn"), engine::ClickResult::Clicked);
  Frames(2);
  EXPECT_TRUE(Shown(AiManager::Instance->NoCoinPanel));
  EXPECT_TRUE(Shown(gm().FailPanel)) << "the fail panel stays";
  EXPECT_FALSE(GamePanelManager::Aiplaying);

  // Exactly the bet is enough to retry. The clock is stopped as well, to show that the retry
  // starts it again.
  engine::PlayerPrefs::SetInt(PrefKeys::Coins, 50);
  engine::Time::setTimeScale(0);
  Click("OkBtn");
  Click("RetryBtn");
  Frames(2);
  EXPECT_TRUE(GamePanelManager::Aiplaying);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(Scene(), 15);
  EXPECT_EQ(MainMenuManager::currentLevel, 6);
  EXPECT_FALSE(Shown(gm().FailPanel)) << "a fresh copy of the level";
}

TEST_F(ResultPanelTest, RestartAndMenuLeaveTheLevelRunning) {
  StartLevel("SnowMode", 7);
  // Leaves sound and clock paused, as a pause would, because a restart that forgot either would
  // begin a silent or frozen level.
  engine::AudioListener::SetPause(true);
  engine::Time::setTimeScale(0);
  panels().RestartLevel();
  Frames(2);
  EXPECT_EQ(Scene(), 10);
  EXPECT_EQ(MainMenuManager::currentLevel, 7);
  EXPECT_FALSE(engine::AudioListener::pause());
  EXPECT_EQ(engine::Time::timeScale(), 1);

  // Set by hand in a SnowMode level, where going back to the menu must leave it untouched; the
  // opponent level below must clear it.
  GamePanelManager::Aiplaying = true;
  panels().BacktoLevels();
  Frames(1);
  EXPECT_EQ(Scene(), LevelRules::kMainMenuScene);
  EXPECT_TRUE(GamePanelManager::Aiplaying) << "only leaving the opponent scene clears it";

  MainMenuManager::CurrentBet = 10;
  StartLevel("MultiPlayerParking", 2);
  GamePanelManager::Aiplaying = true;
  // Pausing here stops the clock, so leaving through the menu button has to restore it.
  Click("PauseBtn");
  Click("MenuBtn");
  Frames(1);
  EXPECT_EQ(Scene(), LevelRules::kMainMenuScene);
  EXPECT_FALSE(GamePanelManager::Aiplaying);
  EXPECT_EQ(engine::Time::timeScale(), 1);
}
