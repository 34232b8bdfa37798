// The opponent mode on real physics: the opponent's choice of car, its drive to the spot, the loss
// it causes, the bet arithmetic and the opponent panel's shuffle.
#include <gtest/gtest.h>

#include <functional>

#include "content/BuildList.h"
#include "content/level_cars.h"
#include "content/level_file.h"
#include "level/AiCollision.h"
#include "level/AiManager.h"
#include "level/Autopilot.h"
#include "level/GameManager.h"
#include "level/GamePanelManager.h"
#include "level/LevelEvents.h"
#include "level/OpponentHandler.h"
#include "menu/MainMenuManager.h"
#include "platform/engine.h"
#include "platform/ui_widgets.h"
#include "platform/wall_clock.h"
#include "runtime/engine.h"
#include "runtime/headless_runner.h"
#include "runtime/physics_world.h"
#include "state/GlobalManager.h"
#include "state/PrefKeys.h"
#include "state/RunState.h"
#include "support/game_harness.h"

namespace {

class Opponent : public testing_support::GameTest {
 protected:
  std::vector<std::pair<LevelEvent::Kind, double>> events;
  int token = 0;
  double arrival = -1;

  void SetUp() override {
    GameTest::SetUp();
    token = LevelEvents::Subscribe([this](const LevelEvent& e) { events.emplace_back(e.kind, engine::Time::time()); });
    GlobalManager::Player = content::LevelCarTemplate(0);
    // The opponent car is drawn from the clock's milliseconds: a fixed clock makes the draw repeatable.
    engine::WallClock::SetSource([] { return engine::WallTime(std::chrono::milliseconds(1'700'000'000'457)); });
  }
  void TearDown() override {
    LevelEvents::Unsubscribe(token);
    engine::WallClock::SetSource({});
    GameTest::TearDown();
  }

  void StartLevel(int level, int coins, int bet) {
    MainMenuManager::CurrentBet = bet;
    GameTest::StartLevel("MultiPlayerParking", level, coins);
  }
  AiManager& ai() { return *AiManager::Instance; }
  double TimeOf(LevelEvent::Kind kind) {
    for (auto& [k, t] : events)
      if (k == kind) return t;
    return -1;
  }
  // Runs until the level ends, noting when the opponent's body stops on the spot (kinematic).
  void RunUntilEnd(double seconds) {
    for (int i = 0; i < int(seconds * 50); ++i) {
      runner.Step();
      if (arrival < 0 && ai().AiPlayer)
        if (auto* body = ai().AiPlayer->GetComponent<engine::Rigidbody>(); body && body->isKinematic() &&
            TimeOf(LevelEvent::Kind::Parked) < 0)
          arrival = engine::Time::time();
      if (TimeOf(LevelEvent::Kind::AiFail) >= 0 || TimeOf(LevelEvent::Kind::Complete) >= 0) return;
    }
  }
};

TEST_F(Opponent, ReachingTheSpotFirstEndsInTheAiLoss1_1SecondsLater) {
  StartLevel(12, 30, 50);
  RunUntilEnd(90);  // the player's car stands still
  ASSERT_GE(arrival, 0) << "the opponent never reached the spot";
  double loss = TimeOf(LevelEvent::Kind::AiFail);
  ASSERT_GE(loss, 0);
  EXPECT_NEAR(loss - arrival, AiCollision::kLossDelay, 0.03);
  // 30 coins and a bet of 50 leave -20, and the retry is refused.
  EXPECT_EQ(Coins(), -20);
  EXPECT_TRUE(GameManager::Aifailed);
  EXPECT_FALSE(GamePanelManager::Aiplaying);
  ASSERT_TRUE(ai().NoCoinPanel);
  EXPECT_FALSE(ai().NoCoinPanel->activeSelf());
}

TEST_F(Opponent, TheStartSignalSwitchesTheOpponentsAiControllerOnAlongAPlannedDrive) {
  StartLevel(4, 100, 0);
  AiCarController* controller = ai().AiController.get();
  ASSERT_TRUE(controller && ai().AiPlayer);
  engine::Vec3 start = ai().AiPlayer->transform().position();
  runner.RunFor(4.0);  // the panel and the countdown
  EXPECT_FALSE(controller->enabled());
  EXPECT_LT(glm::length(ai().AiPlayer->transform().position() - start), 0.2f) << "moved before the signal";
  runner.RunFor(2.0);
  EXPECT_TRUE(controller->enabled());
  EXPECT_GT(controller->path.size(), 10u) << "the planned drive, as waypoints";
  EXPECT_GT(controller->currentWaypoint(), 0);
  EXPECT_EQ(ai().AiPlayer->GetComponent<Autopilot>(), nullptr);
  runner.RunFor(1.0);  // the drive sets off slowly
  EXPECT_GT(glm::length(ai().AiPlayer->transform().position() - start), 1.0f);
}

TEST_F(Opponent, AnOpponentWedgedAgainstAnObstacleBacksOffAndDrivesOn) {
  StartLevel(4, 100, 0);
  runner.RunFor(5.5);  // the signal has been given
  engine::GameObject* car = ai().AiPlayer.get();
  ASSERT_TRUE(car && ai().AiController->enabled());
  // A block dropped right in front of its nose, then taken away once it has backed off.
  engine::Vec3 nose = car->transform().TransformPoint({0, 0.8f, 3.2f});
  auto* block = engine::GameObject::Create("Block");
  block->transform().SetPosition(nose);
  block->transform().SetRotation(car->transform().rotation());
  block->AddComponent<engine::BoxCollider>()->SetSize({6, 1.6f, 0.6f});
  int drives = ai().drivesPlanned();
  for (int i = 0; i < 50 * 8 && ai().drivesPlanned() == drives; ++i) runner.Step();
  ASSERT_GT(ai().drivesPlanned(), drives) << "it never planned again";
  EXPECT_EQ(car->GetComponent<CarController>()->gear(), CarController::kReverse) << "it backed off first";
  engine::Destroy(block);
  RunUntilEnd(60);
  EXPECT_GE(TimeOf(LevelEvent::Kind::AiFail), 0) << "the opponent never parked after the block";
}

TEST_F(Opponent, AfterALossTheRetryFacesTheSameCar) {
  GameManager::Aifailed = true;
  engine::PlayerPrefs::SetInt(PrefKeys::AiCar, 5);
  StartLevel(3, 500, 100);
  EXPECT_EQ(ai().carNo, 5);
  EXPECT_EQ(ai().AiPlayer.get(), ai().AiCarParent->transform().GetChild(5)->gameObject());
  EXPECT_TRUE(ai().AiPlayer->activeSelf());
  EXPECT_FALSE(GameManager::Aifailed);  // cleared once the car is chosen
  // Without a loss the car is drawn afresh from the clock's milliseconds and stored.
  int drawn[2];
  for (int& d : drawn) {
    engine::SceneManager::LoadScene(15);
    runner.Step();
    runner.Step();
    d = ai().carNo;
    EXPECT_EQ(engine::PlayerPrefs::GetInt(PrefKeys::AiCar), d);
  }
  EXPECT_EQ(drawn[0], drawn[1]);  // the same millisecond gives the same draw
}

TEST_F(Opponent, WinningPaysFiftyAndTheBetIsKept) {
  StartLevel(3, 100, 100);
  Autopilot::Engage(*GameManager::gm->Player);
  RunUntilEnd(60);
  ASSERT_GE(TimeOf(LevelEvent::Kind::Complete), 0) << "the player should win an early level";
  EXPECT_LT(TimeOf(LevelEvent::Kind::AiFail), 0);
  EXPECT_EQ(Coins(), 150);
  EXPECT_EQ(MainMenuManager::CurrentBet, 100);
  EXPECT_FALSE(GameManager::Aifailed);
}

TEST_F(Opponent, ThePanelShufflesOnlyWhenEnteredByRetryOrNext) {
  for (bool byRetry : {false, true}) {
    GamePanelManager::Aiplaying = byRetry;
    StartLevel(2, 500, 150);
    auto* avatar = engine::GameObject::Find("Avatar");
    ASSERT_NE(avatar, nullptr);
    auto* handler = avatar->GetComponent<OpponentHandler>();
    auto* image = avatar->GetComponent<engine::UiImage>();
    auto* name = avatar->transform().GetChild(0)->gameObject()->GetComponent<engine::Text>();
    auto* bet = handler->BettingText->GetComponent<engine::Text>();
    EXPECT_EQ(bet->text, "150");
    std::set<const engine::Image*> faces;
    std::set<std::string> names;
    for (int i = 0; i < 100; ++i) {
      runner.Step();
      faces.insert(image->texture.get());
      names.insert(name->text);
    }
    if (byRetry) {
      EXPECT_GT(faces.size(), 1u);
      EXPECT_GT(names.size(), 1u);
    } else {
      EXPECT_EQ(faces.size(), 1u);
      EXPECT_EQ(names.size(), 1u);
    }
  }
}

TEST_F(Opponent, LateLevelsDriveFaster) {
  StartLevel(1, 0, 0);
  float early = ai().OpponentSpeed();
  StartLevel(20, 0, 0);
  EXPECT_GT(ai().OpponentSpeed(), 2 * early);
}

}  // namespace

// The start gantry counts with the countdown and turns green at GO; the race bar's rival marker moves
// once the opponent drives, and the rival's card shows the panel's face and name and the bet.
TEST_F(Opponent, TheRaceHudCountsDownAndFollowsBothCars) {
  StartLevel(4, 100, 150);
  engine::GameObject* gantry = engine::GameObject::Find("StartLights");
  ASSERT_TRUE(gantry);
  // Lamps of that name lit now, on the gantry and in its green row.
  std::function<int(engine::Transform&, std::string_view)> count = [&](engine::Transform& t, std::string_view name) {
    int n = t.gameObject()->name() == name && t.gameObject()->activeInHierarchy() ? 1 : 0;
    for (int i = 0; i < t.childCount(); ++i) n += count(*t.GetChild(i), name);
    return n;
  };
  auto lit = [&](const char* name) { return count(gantry->transform(), name); };
  runner.RunFor(2.1);  // the panel, then "3"
  EXPECT_EQ(lit("RedLamp"), 1);
  runner.RunFor(2.0);  // "1"
  EXPECT_EQ(lit("RedLamp"), 3);
  EXPECT_EQ(lit("GreenLamp"), 0);
  auto* rival = engine::GameObject::Find("RivalMarker")->GetComponent<engine::RectTransform>();
  float before = rival->anchoredPosition.x;
  runner.RunFor(3.0);  // GO, and the opponent on its way
  EXPECT_EQ(lit("RedLamp"), 0);
  EXPECT_EQ(lit("GreenLamp"), 3);
  EXPECT_GT(rival->anchoredPosition.x, before + 20) << "the rival's marker stays at the start";
  EXPECT_EQ(engine::GameObject::Find("BetText")->GetComponent<engine::Text>()->text, "150");
  auto* panelFace = ai().AiSelectionPanel->transform().Find("Avatar")->gameObject();
  EXPECT_EQ(engine::GameObject::Find("Face")->GetComponent<engine::UiImage>()->texture, panelFace->GetComponent<engine::UiImage>()->texture);
  EXPECT_EQ(engine::GameObject::Find("RivalName")->GetComponent<engine::Text>()->text,
            panelFace->transform().GetChild(0)->gameObject()->GetComponent<engine::Text>()->text);
}
