// The time-attack clock in the level controller: set-up, the label's three forms, the start after
// the resume handler, pauses, revives, the time-out fail, and no clock in the other scenes.
#include "hud_fixture.h"
#include "state/MyTime.h"
#include "support/straight_levels.h"

using namespace hud_test;

namespace {

class ClockTest : public HudTest {
 protected:
  // A level of the timed scene whose layout carries `limit` seconds, started as the menu would.
  void StartTimedLevel(float limit, int coins = 1000) {
    engine::PlayerPrefs::SetString(PrefKeys::Mode, "TimeAttackMode");
    engine::PlayerPrefs::SetInt(PrefKeys::Coins, coins);
    MainMenuManager::currentLevel = 4;
    engine::SceneManager::LoadScene(LevelRules::kTimeAttackScene);
    Frames(1);  // built; the controller starts on the next frame
    gm().levelsTemplate[3]->GetComponent<MyTime>()->levelTime = limit;
    Frames(1);
  }
  std::string Clock() { return gm().Timer->GetComponent<engine::Text>()->text; }
  bool Failed() { return Shown(gm().FailPanel); }
  // Runs until the clock shows `text`; the game time then, or -1.
  double TimeWhenClockShows(const std::string& text, double within) {
    double end = engine::Time::time() + within;
    while (engine::Time::time() < end) {
      Frames(1);
      if (Clock() == text) return engine::Time::time();
    }
    return -1;
  }
};

}  // namespace

TEST_F(ClockTest, LabelForms) {
  EXPECT_EQ(GameManager::TimerStartText(60), "60");
  EXPECT_EQ(GameManager::TimerStartText(45.5f), "45.5");
  EXPECT_EQ(GameManager::TimerRunningText(59.5f), "59.5s");
  EXPECT_EQ(GameManager::TimerRunningText(30), "30.0s");
  EXPECT_EQ(GameManager::TimerRunningText(0.04f), "0.0s");
  EXPECT_STREQ(GameManager::kTimerOutText, "00");
}

TEST_F(ClockTest, AThirtySecondLimitFailsAboutThirtyOneSecondsAfterTheResume) {
  StartTimedLevel(30);
  EXPECT_TRUE(Shown(hud().TimeClock));
  EXPECT_EQ(Clock(), "30");
  EXPECT_TRUE(gm().timeCheck) << "the clock starts stopped";
  Seconds(3);
  EXPECT_EQ(Clock(), "30") << "nothing runs before the player starts";
  ASSERT_TRUE(Shown(engine::ObjectHandle(Find("ReadyPanel"))));

  ASSERT_EQ(Click("ReadyBtn"), engine::ClickResult::Clicked);
  double resumed = engine::Time::time();
  EXPECT_FALSE(Find("ReadyPanel"));
  Seconds(0.9);
  EXPECT_EQ(Clock(), "30");
  double running = TimeWhenClockShows("30.0s", 0.3);
  ASSERT_GT(running, 0);
  EXPECT_NEAR(running - resumed, 1, 0.05);
  double out = TimeWhenClockShows("00", 31);
  ASSERT_GT(out, 0);
  EXPECT_NEAR(out - resumed, 31, 0.1);
  EXPECT_TRUE(Shown(gm().TimerNotification));
  EXPECT_TRUE(gm().timeCheck);
  EXPECT_FALSE(Failed());
  Seconds(0.96);
  EXPECT_FALSE(Failed());
  Seconds(0.08);
  EXPECT_TRUE(Failed()) << "the fail panel follows the notice by a second";
  EXPECT_EQ(Clock(), "00");
}

TEST_F(ClockTest, PauseHoldsTheLabelAndCountingResumesASecondAfterResume) {
  StartTimedLevel(20);
  Click("ReadyBtn");
  double firstRun = TimeWhenClockShows("12.3s", 10);
  ASSERT_GT(firstRun, 0);
  ASSERT_EQ(Click("PauseBtn"), engine::ClickResult::Clicked);
  EXPECT_TRUE(gm().timeCheck);
  float left = gm().LvlTime;
  Seconds(5);
  EXPECT_EQ(Clock(), "12.3s");
  EXPECT_EQ(gm().LvlTime, left);
  ASSERT_EQ(Click("ResumeBtn"), engine::ClickResult::Clicked);
  Seconds(0.96);
  EXPECT_EQ(Clock(), "12.3s");
  EXPECT_EQ(gm().LvlTime, left);
  Seconds(0.3);
  EXPECT_NE(Clock(), "12.3s");
  EXPECT_LT(gm().LvlTime, left);
}

TEST_F(ClockTest, ARevivedCarDrivesOnAStoppedClockUntilPauseAndResume) {
  AddAds();  // pays the revive's rewarded ad at once
  StartTimedLevel(25);
  Click("ReadyBtn");
  Seconds(3);
  gm().crasheAllowed = 1;
  gm().CheckCrashCount();
  ASSERT_TRUE(Shown(gm().RevivePanel));
  EXPECT_TRUE(gm().timeCheck);
  ASSERT_EQ(Click("ReviveBtn"), engine::ClickResult::Clicked);
  std::string held = Clock();
  Seconds(4);
  EXPECT_EQ(Clock(), held);
  EXPECT_TRUE(gm().timeCheck);
  Click("PauseBtn");
  Seconds(1);
  Click("ResumeBtn");
  Seconds(1.5);
  EXPECT_FALSE(gm().timeCheck);
  EXPECT_NE(Clock(), held);
}

TEST_F(ClockTest, ParkingStopsTheClock) {
  StartTimedLevel(25);
  Click("ReadyBtn");
  Seconds(2);
  gm().congrats();
  std::string held = Clock();
  Seconds(1);
  EXPECT_EQ(Clock(), held);
}

TEST_F(ClockTest, ACarThatParksInTheLastSecondsWinsWithoutATimeOut) {
  content::SetLevelFileOverride(kStraightLevelsFile);  // level 4: the spot 22.5 m straight ahead
  StartTimedLevel(6);
  Click("ReadyBtn");
  gm().PlayerController->input.throttle = 0.5f;  // straight ahead into the bay, in about 5 s
  Seconds(6);
  ASSERT_TRUE(gm().timeCheck) << "parked: the clock stopped at the spot";
  std::string held = Clock();
  EXPECT_NE(held, "00");
  Seconds(6);
  EXPECT_EQ(Clock(), held);
  EXPECT_TRUE(Shown(gm().CompletePanel));
  EXPECT_FALSE(Shown(gm().FailPanel));
  EXPECT_FALSE(Shown(gm().TimerNotification));
}

TEST_F(ClockTest, AtTimeOutTheCarStopsWhereItIs) {
  StartTimedLevel(1.5f);
  Click("ReadyBtn");
  gm().PlayerController->input.throttle = 1;
  ASSERT_GT(TimeWhenClockShows("00", 3), 0);
  EXPECT_TRUE(gm().Player->GetComponent<engine::Rigidbody>()->isKinematic());
  Seconds(6);
  EXPECT_TRUE(Shown(gm().FailPanel));
  EXPECT_FALSE(Shown(gm().CompletePanel));
}

TEST_F(ClockTest, OtherScenesRunNoClockWhateverItsFlagSays) {
  StartLevel("ClassicMode", 2);
  gm().timeCheck = false;
  gm().LvlTime = 5;
  Seconds(7);
  EXPECT_EQ(gm().LvlTime, 5);
  EXPECT_FALSE(Shown(gm().TimerNotification));
  EXPECT_FALSE(Shown(gm().FailPanel));
}

// The limit is on the READY card beside its START button, and the running clock turns red from its
// last five seconds on.
TEST_F(ClockTest, TheLimitShowsOnTheCardAndTheClockTurnsRedAtTheEnd) {
  StartTimedLevel(8);
  engine::Transform* card = Find("ReadyPanel")->transform().Find("Content");
  ASSERT_TRUE(card);
  ASSERT_TRUE(card->Find("ReadyBtn")) << "START sits inside the card";
  auto* timer = gm().Timer->GetComponent<engine::Text>();
  engine::Color white = timer->color;
  ASSERT_EQ(Click("ReadyBtn"), engine::ClickResult::Clicked);
  Seconds(2.5);  // 1 s until it runs, then 6.5 s left
  EXPECT_EQ(timer->color, white);
  Seconds(2);  // 4.5 s left
  EXPECT_GT(timer->color.r, 0.9f);
  EXPECT_LT(timer->color.g, 0.4f) << "red in the last five seconds";
}
