// Level runs on real physics with a stand-in car: parking, crashes, triggers and the level set-up.
#include <fmt/format.h>

#include <climits>
#include <fstream>

#include "camera/AutoCam.h"
#include "camera/camera_math.h"
#include "level/BestTime.h"
#include "level/IcePatch.h"
#include "level/NoParking.h"
#include "level_fixture.h"
#include "support/straight_levels.h"
#include "support/temp_dir.h"

using level_test::LevelTest;
using engine::Vec3;

namespace {

// Counts how often its object is shown.
struct ShowCounter : engine::ComponentOf<ShowCounter> {
  int shown = 0;
  void OnEnable() override { ++shown; }
};

// A light prop that is knocked out of the way by the first thing that hits it.
struct KnockedAway : engine::ComponentOf<KnockedAway> {
  void OnCollisionEnter(const engine::Collision&) override { gameObject()->SetActive(false); }
};

}  // namespace

TEST_F(LevelTest, DrivingStraightIntoTheSpotCompletesFourSecondsLater) {
  engine::PlayerPrefs::SetInt(PrefKeys::ModeLevels("ClassicMode"), 0);
  StartLevel("ClassicMode", 1, 100);
  ASSERT_TRUE(GameManager::gm);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 3);
  EXPECT_EQ(car().transform().position().z, gm().StartPos->position().z);
  Drive(5);
  Seconds(12);
  auto parked = Of(LevelEvent::Kind::Parked);
  auto complete = Of(LevelEvent::Kind::Complete);
  ASSERT_EQ(parked.size(), 1u);
  ASSERT_EQ(complete.size(), 1u);
  EXPECT_NEAR(complete[0].time - parked[0].time, 4.0, 0.05);
  EXPECT_TRUE(Of(LevelEvent::Kind::Crash).empty());
  EXPECT_EQ(Coins(), 150);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(PrefKeys::ModeLevels("ClassicMode")), 1);
  // Parked: the car stopped and froze, the HUD went, the result panel shows its reward rows.
  EXPECT_TRUE(car().GetComponent<engine::Rigidbody>()->isKinematic());
  EXPECT_FALSE(gm().HudPanel->activeSelf());
  EXPECT_TRUE(gm().CompletePanel->activeSelf());
  EXPECT_TRUE(gm().CompletePanel->transform().GetChild(0)->gameObject()->activeSelf());
  EXPECT_FALSE(gm().CompletePanel->transform().GetChild(1)->gameObject()->activeSelf());
  EXPECT_FALSE(gm().Levels->activeSelf());
  // The spot's guide marks went out.
  engine::Transform* spot = gm().Levels->transform().Find("SpotHolder/ParkingSpot");
  EXPECT_FALSE(spot->GetChild(1)->GetChild(0)->GetChild(1)->gameObject()->activeSelf());
  EXPECT_FALSE(spot->GetChild(1)->GetChild(1)->GetChild(1)->gameObject()->activeSelf());
}

TEST_F(LevelTest, AParkedCarIsChargedNothingForWhatHitsItDuringTheCelebration) {
  StartLevel("ClassicMode", 1, 100);
  gm().crasheAllowed = 0;  // the first charged crash would open the revive offer and free the car
  Drive(5);
  ASSERT_TRUE(runner.RunUntil([&] { return !Of(LevelEvent::Kind::Parked).empty(); }, 12));
  EXPECT_EQ(Of(LevelEvent::Kind::Parked)[0].event.coins, 100) << "the balance as the car parks";
  // A prop and a parked car knocked into the parked car from both sides.
  for (auto [tag, side] : {std::pair{"crash", -1.0f}, std::pair{"cars", 1.0f}}) {
    auto* prop = engine::GameObject::Create(std::string("Thrown ") + tag);
    prop->SetTag(tag);
    prop->transform().SetPosition(car().transform().position() + Vec3(side * 3.0f, 0.7f, 0));
    prop->AddComponent<engine::BoxCollider>()->SetSize({0.6f, 0.6f, 0.6f});
    auto* body = prop->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    body->SetVelocity({-side * 6.0f, 0, 0});
  }
  Seconds(1.0);
  EXPECT_TRUE(Of(LevelEvent::Kind::Crash).empty()) << "a crash was charged after parking";
  EXPECT_FALSE(gm().RevivePanel->activeSelf());
  EXPECT_TRUE(car().GetComponent<engine::Rigidbody>()->isKinematic()) << "the parked car was set free";
  Seconds(4);
  ASSERT_EQ(Of(LevelEvent::Kind::Complete).size(), 1u);
  EXPECT_EQ(Coins(), 150);
}

TEST_F(LevelTest, TheCelebrationCirclesTheParkedCarWithoutStopping) {
  // The chase camera follows the car's pivot, as on the game's cars.
  engine::GameObject::Create("Pivot", &carTemplate->transform())->SetTag("pivot");
  StartLevel("ClassicMode", 1, 100);
  AutoCam* rig = AutoCam::ins.get();
  ASSERT_TRUE(rig);
  Drive(5);
  ASSERT_TRUE(runner.RunUntil([&] { return !Of(LevelEvent::Kind::Parked).empty(); }, 12));
  Seconds(Colliding::kCirclingDelay + 0.05);
  ASSERT_TRUE(rig->Parked) << "the celebration did not start the circling";
  // The rig's heading against the car's, every quarter of a second until the level is hidden
  // behind its complete panel (4 s after parking).
  auto yaw = [](const engine::Transform& t) { return glm::degrees(std::atan2(t.forward().x, t.forward().z)); };
  float carYaw = yaw(car().transform()), last = yaw(rig->transform()) - carYaw, turned = 0;
  for (int i = 0; i < 13; ++i) {
    Seconds(0.25);
    float now = yaw(rig->transform()) - carYaw;
    float step = cam::DeltaAngle(last, now);
    last = now;
    // Off the car's heading the circling runs at its 150° a second, less the pull back to the
    // heading, which grows with the angle but never holds it.
    if (i == 0) {
      EXPECT_NEAR(step, 0.25f * 150, 0.25f * 150 * 0.15f) << "the first quarter second";
    }
    EXPECT_GE(step, 5.0f) << "the camera stopped " << turned << "° round the car";
    turned += step;
  }
  EXPECT_GT(turned, 240.0f);
  Seconds(1);
  ASSERT_EQ(Of(LevelEvent::Kind::Complete).size(), 1u) << "the circling's congratulation counts once";
}

TEST_F(LevelTest, ABalanceNearTheLimitStopsAtItOnCompletion) {
  StartLevel("ClassicMode", 1, INT_MAX - 10);
  Drive(5);
  Seconds(12);
  ASSERT_EQ(Of(LevelEvent::Kind::Complete).size(), 1u);
  EXPECT_EQ(Coins(), INT_MAX);
  // The panel's balances stop there too, instead of showing a wrapped-round negative number.
  engine::Transform& panel = gm().CompletePanel->transform();
  EXPECT_EQ(panel.GetChild(0)->GetChild(3)->GetChild(0)->gameObject()->GetComponent<engine::Text>()->text,
            std::to_string(INT_MAX));
  EXPECT_EQ(panel.GetChild(3)->GetChild(0)->gameObject()->GetComponent<engine::Text>()->text, std::to_string(INT_MAX));
}

TEST_F(LevelTest, ReplayingALevelBelowTheProgressKeepsIt) {
  engine::PlayerPrefs::SetInt(PrefKeys::ModeLevels("SnowMode"), 7);
  content::SetLevelFileOverride(kStraightLevelsFile);  // a straight drive on level 5
  StartLevel("SnowMode", 5, 0);
  Drive(5);
  Seconds(12);
  ASSERT_EQ(Of(LevelEvent::Kind::Complete).size(), 1u);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(PrefKeys::ModeLevels("SnowMode")), 7);
  EXPECT_EQ(Coins(), 50);
}

TEST_F(LevelTest, LevelTwentyAndTwentyOnePickTheirTemplates) {
  StartLevel("ClassicMode", 20);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 3);
  EXPECT_EQ(gm().LevelNo, 19);
  EXPECT_EQ(gm().Levels->name(), "Level20");
  StartLevel("ClassicMode", 21);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 4);
  EXPECT_EQ(gm().LevelNo, 0);
  EXPECT_EQ(gm().Levels->name(), "Level1");
  EXPECT_EQ(gm().StartPos->gameObject()->name(), "StartPoint");
}

TEST_F(LevelTest, CrashRuleOnTheController) {
  struct Case {
    const char* what;
    int coins, allowed, crashes;
    std::vector<int> coinsAfter;  // after each crash
    bool revive, fail;
  };
  const Case cases[] = {
      {"25 coins, limit 5", 25, 5, 2, {15, 15}, false, true},
      {"plenty, limit 3", 500, 3, 4, {490, 470, 470, 460}, true, false},
      {"limit 0", 50, 0, 1, {50}, true, false},
  };
  for (const Case& c : cases) {
    events.clear();
    StartLevel("ClassicMode", 2, c.coins);
    gm().crasheAllowed = c.allowed;
    for (int i = 0; i < c.crashes; ++i) {
      gm().CheckCrashCount();
      EXPECT_EQ(Coins(), c.coinsAfter[size_t(i)]) << c.what << " crash " << i + 1;
    }
    EXPECT_EQ(!Of(LevelEvent::Kind::ReviveOffer).empty(), c.revive) << c.what;
    EXPECT_EQ(gm().RevivePanel->activeSelf(), c.revive) << c.what;
    EXPECT_EQ(!Of(LevelEvent::Kind::Fail).empty(), c.fail) << c.what;
    EXPECT_EQ(gm().FailPanel->activeSelf(), c.fail) << c.what;
  }
}

TEST_F(LevelTest, DrivingIntoPropsCostsTenThenTwentyAndTwoInOneStepCountTwice) {
  StartLevel("ClassicMode", 2, 100);
  gm().crasheAllowed = 5;
  auto* popupShown = gm().collisiondeductiontext->AddComponent<ShowCounter>();
  auto cone = [&](const char* name, Vec3 at) {
    auto* o = engine::GameObject::Create(name);
    o->SetTag("crash");
    o->transform().SetPosition(at);
    o->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.8f, 0.5f});
    o->AddComponent<KnockedAway>();
  };
  Vec3 start = car().transform().position();
  // One cone straight ahead, then two side by side that the car's nose meets in the same step.
  cone("ConeA", {start.x, 0.4f, start.z + 4});
  cone("ConeB", {start.x - 0.5f, 0.4f, start.z + 9});
  cone("ConeC", {start.x + 0.5f, 0.4f, start.z + 9});
  Drive(4);
  Seconds(3.5);
  auto crashes = Of(LevelEvent::Kind::Crash);
  ASSERT_EQ(crashes.size(), 3u);
  EXPECT_EQ(crashes[0].event.penalty, 10);
  EXPECT_EQ(crashes[1].event.penalty, 20);
  EXPECT_EQ(crashes[2].event.penalty, 30);
  EXPECT_EQ(crashes[1].step, crashes[2].step);
  EXPECT_EQ(Coins(), 100 - 10 - 20 - 30);
  // The popup showed for each paid crash and hid itself at the end of its animation.
  EXPECT_EQ(popupShown->shown, 3);
  EXPECT_FALSE(gm().collisiondeductiontext->activeSelf());
}

TEST_F(LevelTest, FlippedSpotParksWithTheFlippedLayout) {
  content::SetLevelFileOverride(kStraightLevelsFile);
  StartLevel("ClassicMode", 6);  // level 6 turns its spot round as the car passes the trigger
  Drive(5);
  Seconds(10);
  ASSERT_EQ(Of(LevelEvent::Kind::Parked).size(), 1u);
  EXPECT_EQ(car().GetComponent<Colliding>()->flip, 1);
  engine::Transform* holder = gm().Levels->transform().Find("SpotHolder");
  EXPECT_FLOAT_EQ(holder->localScale().x, -1);
  EXPECT_FLOAT_EQ(holder->localScale().z, -1);
  engine::Transform* spot = holder->Find("ParkingSpot");
  Vec3 turned = spot->GetChild(0)->localEulerAngles();
  EXPECT_NEAR(turned.x, 90, 0.01);
  engine::Transform* finish = spot->GetChild(2);
  ASSERT_EQ(finish->childCount(), 2);
  EXPECT_NEAR(finish->GetChild(0)->localPosition().z, -1.97f, 1e-4);
  EXPECT_NEAR(finish->GetChild(1)->localPosition().z, -1.95f, 1e-4);
  EXPECT_NEAR(finish->GetChild(0)->localPosition().x, -0.656f, 1e-4);
}

TEST_F(LevelTest, UnflippedSpotPlacesPoppersFacingUp) {
  StartLevel("ClassicMode", 1);
  Drive(5);
  Seconds(6);
  engine::Transform* finish = gm().Levels->transform().Find("SpotHolder/ParkingSpot/Finish");
  ASSERT_EQ(finish->childCount(), 2);
  EXPECT_NEAR(finish->GetChild(0)->localPosition().z, 1.97f, 1e-4);
  EXPECT_NEAR(finish->GetChild(1)->localPosition().z, 2.02f, 1e-4);
  EXPECT_NEAR(finish->GetChild(1)->localEulerAngles().x, 270, 0.01);
}

TEST_F(LevelTest, PassingACheckpointMakesItTheRespawnPoint) {
  StartLevel("ClassicMode", 6);  // level 6 has a checkpoint 8 m ahead
  EXPECT_FALSE(Colliding::instance->lastpos);
  Drive(5);
  Seconds(2.5);
  ASSERT_TRUE(Colliding::instance->lastpos);
  EXPECT_EQ(Colliding::instance->lastpos->gameObject()->name(), "Checkpoint");
  EXPECT_EQ(Colliding::instance.get(), car().GetComponent<Colliding>());
}

TEST_F(LevelTest, ANoParkingZoneWarnsOnce) {
  StartLevel("ClassicMode", 2);
  auto* counter = gm().noParkingArea->AddComponent<ShowCounter>();
  Vec3 start = car().transform().position();
  auto* zone = engine::GameObject::Create("Zone");
  zone->transform().SetPosition({start.x, 0.25f, start.z + 5});
  zone->AddComponent<engine::BoxCollider>()->SetSize({3, 0.5f, 1});
  zone->AddComponent<NoParking>();
  Drive(4);
  Seconds(2);
  EXPECT_EQ(counter->shown, 1);
  EXPECT_TRUE(gm().noParkingArea->activeSelf());
  EXPECT_FALSE(zone->activeSelf());
}

// An icy patch lowers a car's grip while any of its "Player" colliders is on it, and gives the
// road's grip back when the last has left.
TEST_F(LevelTest, AnIcyPatchHoldsOnlyAPartOfTheGrip) {
  StartLevel("SnowMode", 4);
  const float road = gm().tyreFriction;
  auto* car = engine::GameObject::Create("IceCar");
  auto* controller = car->AddComponent<CarController>();
  controller->tyreFrictionMultiplier = road;
  std::vector<engine::Collider*> parts;
  for (const char* name : {"Body", "Cabin"}) {
    auto* part = engine::GameObject::Create(name, &car->transform());
    part->SetTag("Player");
    parts.push_back(part->AddComponent<engine::BoxCollider>());
  }
  auto* patch = engine::GameObject::Create("Ice")->AddComponent<IcePatch>();
  patch->grip = 0.4f;
  patch->OnTriggerEnter(*parts[0]);
  patch->OnTriggerEnter(*parts[1]);
  EXPECT_FLOAT_EQ(controller->tyreFrictionMultiplier, road * 0.4f);
  patch->OnTriggerExit(*parts[0]);
  EXPECT_FLOAT_EQ(controller->tyreFrictionMultiplier, road * 0.4f) << "half the car is still on the ice";
  patch->OnTriggerExit(*parts[1]);
  EXPECT_FLOAT_EQ(controller->tyreFrictionMultiplier, road);
  EXPECT_LT(road, 1.0f) << "the winter scene's road grip";
}

// The Quick mode keeps the quickest park of each level; a slower one leaves it, and the clock on the
// HUD shows it from the next start on.
TEST_F(LevelTest, AQuickLevelKeepsItsBestTime) {
  StartLevel("QuickMode", 7);
  EXPECT_FLOAT_EQ(BestTime::Stored(), 0);
  ASSERT_TRUE(engine::GameObject::Find("BestTime")) << "the Quick HUD shows its clock";
  EXPECT_EQ(engine::GameObject::Find("Best")->GetComponent<engine::Text>()->text, "BEST --");
  EXPECT_TRUE(BestTime::Offer(12.25f));
  EXPECT_FALSE(BestTime::Offer(13));
  EXPECT_FALSE(BestTime::Offer(0)) << "no time is no record";
  EXPECT_TRUE(BestTime::Offer(9.5f));
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("QuickModeBest7"), 9.5f);
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("QuickModeBest8"), 0) << "each level its own";
  StartLevel("QuickMode", 7);
  Seconds(0.1);
  EXPECT_EQ(engine::GameObject::Find("Best")->GetComponent<engine::Text>()->text, "BEST 9.5s");
}

TEST_F(LevelTest, ABrokenLevelFileKeepsTheSceneFromStarting) {
  testing_support::TempDir dir;
  std::string path = (dir / "broken_levels.json").string();
  {
    std::ifstream in(std::string(CURBSIDE_ASSET_DIR) + "/levels/scene_03.json");
    auto doc = nlohmann::json::parse(in);
    doc["levels"][12]["children"][0]["name"] = "Spawn";
    std::ofstream(path) << doc.dump();
  }
  content::SetLevelFileOverride(path);
  std::vector<std::string> lines;
  auto previous = engine::log::SetSink([&](engine::LogLevel, std::string_view l) { lines.emplace_back(l); });
  engine::SceneManager::LoadScene(3);
  runner.Step(0.02f);
  engine::log::SetSink(previous);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, -1);
  EXPECT_FALSE(GameManager::gm);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find(path + ": level 13: child 0 must be the start point"), std::string::npos) << lines.back();
  EXPECT_EQ(content::CheckLevelScene(3), path + ": level 13: child 0 must be the start point 'StartPoint'");
}
