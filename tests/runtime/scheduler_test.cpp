// Named delays and routines on the game and real clocks.
#include <gmock/gmock.h>

#include "engine_fixture.h"

using namespace engine;
using ::testing::ElementsAre;

namespace {

struct Timed : ComponentOf<Timed> {
  std::vector<std::string> fired;
  // The callback keeps its own copy of the name, since the caller's string may be a temporary that
  // is gone when the delay fires.
  void Schedule(const std::string& name, float seconds, Clock clock = Clock::Game) {
    Invoke(name, seconds, [this, name] { fired.push_back(name); }, clock);
  }
  // The routine stores the raw pointer across its waits, so the list must outlive it. Each entry
  // is written right after a wait ends, which shows which wait the routine has passed.
  Routine Steps(std::vector<std::string>* out) {
    out->push_back("begin");
    co_await NextFrame();
    out->push_back("next frame");
    co_await WaitForSeconds(1.0f);
    out->push_back("after 1 s game");
    co_await WaitForSecondsRealtime(1.0f);
    out->push_back("after 1 s real");
  }
  // Counts before it waits, so starting the routine already gives 1 and each later frame adds one.
  Routine Forever(int* count) {
    for (;;) {
      ++*count;
      co_await NextFrame();
    }
  }
};

struct SchedulerTest : EngineTest {
  Timed* timed = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    timed = GameObject::Create("timed")->AddComponent<Timed>();
  }
};

}  // namespace

TEST_F(SchedulerTest, DelaysFireInDueOrderAtTheirTime) {
  // Scheduled in reverse of the due order, so firing in order of scheduling would fail the test.
  // The checks fall at 0.08, 0.12 and 0.52 s, on both sides of 0.1 and past 0.5.
  timed->Schedule("late", 0.5f);
  timed->Schedule("early", 0.1f);
  runner.RunFor(0.08);
  EXPECT_TRUE(timed->fired.empty());
  runner.RunFor(0.04);
  EXPECT_THAT(timed->fired, ElementsAre("early"));
  runner.RunFor(0.4);
  EXPECT_THAT(timed->fired, ElementsAre("early", "late"));
  EXPECT_FALSE(timed->IsInvoking());
}

TEST_F(SchedulerTest, TimeScaleZeroHoldsGameClockDelaysButNotRealClockOnes) {
  timed->Schedule("game", 1.0f);
  timed->Schedule("real", 1.0f, Clock::Real);
  Time::setTimeScale(0);
  runner.RunFor(2.0);
  EXPECT_THAT(timed->fired, ElementsAre("real"));
  EXPECT_EQ(Time::time(), 0.0);
  Time::setTimeScale(1);
  // The game delay made no progress during the two held seconds, so it still needs its full 1 s:
  // 0.98 falls just short and 1.02 is past it.
  runner.RunFor(0.98);
  EXPECT_THAT(timed->fired, ElementsAre("real"));
  runner.RunFor(0.04);
  EXPECT_THAT(timed->fired, ElementsAre("real", "game"));
}

TEST_F(SchedulerTest, TimeScaleZeroStopsFixedSteps) {
  struct Counter : ComponentOf<Counter> {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
  };
  auto* c = GameObject::Create("c")->AddComponent<Counter>();
  runner.Step(0.02f);  // start
  runner.RunFor(1.0);
  EXPECT_EQ(c->steps, 50);
  Time::setTimeScale(0);
  runner.RunFor(1.0);
  EXPECT_EQ(c->steps, 50);
  // At half speed one real second is 0.5 s of game time. At the 50 steps per game second seen
  // above that is 25 more, so 50 becomes 75.
  Time::setTimeScale(0.5f);
  runner.RunFor(1.0);
  EXPECT_EQ(c->steps, 75);
}

TEST_F(SchedulerTest, CancelByNameLeavesOtherNames) {
  timed->Schedule("a", 0.1f);
  // The same name may be pending more than once and on different clocks; one CancelInvoke removes
  // both.
  timed->Schedule("a", 0.2f, Clock::Real);
  timed->Schedule("b", 0.1f);
  EXPECT_TRUE(timed->IsInvoking("a"));
  timed->CancelInvoke("a");
  EXPECT_FALSE(timed->IsInvoking("a"));
  EXPECT_TRUE(timed->IsInvoking("b"));
  runner.RunFor(0.5);
  EXPECT_THAT(timed->fired, ElementsAre("b"));
}

TEST_F(SchedulerTest, ADelayCancelledByAnEarlierOneInTheSamePassDoesNotFire) {
  // Both delays are due at 0.1 s and run in the order they were scheduled, so the second is
  // cancelled when it is already due. This one records nothing itself, hence the empty list.
  timed->Invoke("first", 0.1f, [this] { timed->CancelInvoke("second"); });
  timed->Schedule("second", 0.1f);
  runner.RunFor(0.2);
  EXPECT_TRUE(timed->fired.empty());
}

TEST_F(SchedulerTest, DelaysEndWithTheirComponent) {
  timed->Schedule("x", 0.1f);
  Destroy(timed->gameObject());
  runner.RunFor(0.5);
  // Counts the delays held by the engine, so the entry must really be removed, not merely skipped
  // when due.
  EXPECT_EQ(engine.PendingDelayCount(), 0u);
}

TEST_F(SchedulerTest, HiddenComponentsKeepDelaysUnlessTheyAskOtherwise) {
  struct Stopper : ComponentOf<Stopper> {
    int fired = 0;
    // Stopping is opt-in per component; Timed leaves the setting alone and serves as the contrast.
    Stopper() { SetStopsDelaysWhenHidden(true); }
    void Arm() { Invoke("x", 0.1f, [this] { ++fired; }); }
  };
  auto* stopper = GameObject::Create("s")->AddComponent<Stopper>();
  stopper->Arm();
  timed->Schedule("kept", 0.1f);
  // Both objects are hidden before any time passes, with both delays still 0.1 s away.
  stopper->gameObject()->SetActive(false);
  timed->gameObject()->SetActive(false);
  runner.RunFor(0.5);
  EXPECT_EQ(stopper->fired, 0);
  EXPECT_THAT(timed->fired, ElementsAre("kept"));
}

TEST_F(SchedulerTest, RoutinesWaitForFramesGameTimeAndRealTime) {
  std::vector<std::string> steps;
  timed->StartCoroutine(timed->Steps(&steps));
  EXPECT_THAT(steps, ElementsAre("begin")) << "a routine runs at once up to its first wait";
  runner.Step(0.02f);
  EXPECT_THAT(steps, ElementsAre("begin", "next frame"));
  Time::setTimeScale(0);
  runner.RunFor(3.0);
  EXPECT_EQ(steps.size(), 2u) << "game-time waits stand still at time scale 0";
  Time::setTimeScale(1);
  // The 3 s spent at time scale 0 count for nothing, so the wait needs a full game second; the
  // extra 0.02 s gets past the boundary.
  runner.RunFor(1.02);
  EXPECT_EQ(steps.back(), "after 1 s game");
  Time::setTimeScale(0);
  runner.RunFor(1.02);
  EXPECT_EQ(steps.back(), "after 1 s real") << "real-time waits go on at time scale 0";
}

TEST_F(SchedulerTest, StoppedAndDestroyedRoutinesNoLongerRun) {
  int a = 0, b = 0;
  RoutineId ra = timed->StartCoroutine(timed->Forever(&a));
  timed->StartCoroutine(timed->Forever(&b));
  runner.RunFor(0.1);
  // One count from the start itself plus one for each of the five 0.02 s frames in 0.1 s.
  EXPECT_EQ(a, 6);
  // The id names one running instance: the other, started from the same function, goes on from 6
  // to 11.
  timed->StopCoroutine(ra);
  runner.RunFor(0.1);
  EXPECT_EQ(a, 6);
  EXPECT_EQ(b, 11);
  Destroy(timed->gameObject());
  runner.RunFor(0.1);
  EXPECT_EQ(b, 12) << "it runs in the frame of the destroy, then never again";
}
