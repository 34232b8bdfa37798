// The star rating: the rules on their own, then parks driven by scripted input on the fixture lot
// (clean, crooked, fast, and clean after a scratch), with what the panels say and the best kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "aids/aids_fixture.h"
#include "content/BuildList.h"
#include "level/LevelRating.h"
#include "level/ParkRating.h"
#include "platform/object_helpers.h"
#include "state/AcrossLevels.h"

namespace aids_test {
namespace {

using park_rating::Bay;
using park_rating::Judge;
using park_rating::Touch;
using engine::Vec2;

// A 1.8 × 4.6 m car standing at (x, z) of a 2.8 × 5.4 m bay, turned by `degrees`.
Touch CarAt(float x, float z, float degrees, float speed, float travelZ = 1) {
  Touch t;
  float a = glm::radians(degrees);
  Vec2 right{std::cos(a), -std::sin(a)}, ahead{std::sin(a), std::cos(a)};
  int i = 0;
  for (float sx : {-0.9f, 0.9f})
    for (float sz : {-2.3f, 2.3f}) t.corners[size_t(i++)] = Vec2{x, z} + right * sx + ahead * sz;
  t.axisDegrees = degrees;
  t.speed = speed;
  t.travelZ = travelZ;
  return t;
}

TEST(ParkRules, CleanIsInsideTheLinesStraightAndSlow) {
  const Bay bay{1.4f, 2.7f};
  const struct {
    const char* what;
    Touch touch;
    bool inside, straight, slow;
  } cases[] = {
      {"nose in at the touch, its tail out of the open end", CarAt(0, -1.2f, 0, 1.0f), true, true, true},
      {"tail in from the far end", CarAt(0, 1.0f, 0, 0.8f, -0.8f), true, true, true},
      {"4 degrees off", CarAt(0, -1.2f, 4, 1.0f), true, true, true},
      {"8 degrees off", CarAt(0, -1.2f, 8, 1.0f), true, false, true},
      {"nose in, turned round", CarAt(0, -1.2f, 182, 1.0f), true, true, true},
      {"across the right line", CarAt(0.7f, -1.2f, 0, 1.0f), false, true, true},
      {"through the far line", CarAt(0, 0.6f, 0, 1.0f), false, true, true},
      {"fast", CarAt(0, -1.2f, 0, 3.0f), true, true, false},
  };
  for (const auto& c : cases) {
    park_rating::Verdict v = Judge(bay, c.touch);
    EXPECT_EQ(v.insideLines, c.inside) << c.what;
    EXPECT_EQ(v.straight, c.straight) << c.what;
    EXPECT_EQ(v.slow, c.slow) << c.what;
  }
  park_rating::Rating r{true, true, false};
  EXPECT_EQ(r.stars(), 2);
  EXPECT_EQ((park_rating::Rating{false, true, true}.stars()), 0) << "no stars without finishing";
}

class RatingTest : public AidsTest {
 protected:
  struct Drive {
    float speed = 1.0f;   // m/s held forward
    float steer = 0;      // held for the first `steerFor` seconds
    float steerFor = 0;
    bool backFirst = false;  // back into the wall behind the start first (a scratch)
  };
  // Drives the car by its input record until the level is complete (at most 40 s).
  void Play(const Drive& d) {
    StartLot(1, 0);
    CarController& car = Controller();
    float t = 0;
    if (d.backFirst) {
      car.SetGearImmediate(CarController::kReverse);
      for (int i = 0; i < 150; ++i) {
        car.input.throttle = 0.4f;
        runner.Step(0.02f);
      }
      car.input.throttle = 0;
      car.SetGearImmediate(CarController::kDrive);
      runner.RunFor(1.0);
    }
    LevelRating& rating = *engine::FindObjectOfType<ParkingAids>()->GetComponent<LevelRating>();
    while (!rating.rating().finished && t < 40) {
      float v = car.forwardSpeed();
      car.input.throttle = std::clamp((d.speed - v) * 0.8f, 0.0f, 1.0f);
      car.input.brake = v > d.speed + 0.3f ? 0.5f : 0;
      car.input.steering = t < d.steerFor ? d.steer : 0;
      runner.Step(0.02f);
      t += 0.02f;
    }
  }
  LevelRating& Rating() { return *engine::FindObjectOfType<ParkingAids>()->GetComponent<LevelRating>(); }
  // The labels under the complete panel's three stars.
  std::vector<std::string> Labels() {
    std::vector<std::string> out;
    engine::GameObject* stars = engine::ChildAt(GameManager::gm->CompletePanel.get(), {0, 1});
    for (int i = 0; i < 3; ++i) out.push_back(engine::LabelOf(stars->transform().GetChild(i)->GetChild(0)->gameObject())->text);
    return out;
  }
  int Best() const { return engine::PlayerPrefs::GetInt(PrefKeys::LevelStars("ClassicMode", 1)); }
};

TEST_F(RatingTest, ParksDrivenOnTheLotGetTheirStarsAndSayWhy) {
  const struct {
    const char* what;
    Drive drive;
    int stars;
    std::vector<std::string> labels;
  } cases[] = {
      {"clean", {1.0f}, 3, {"Parked", "No scratches", "Parked straight"}},
      {"crooked", {1.0f, -0.3f, 2.0f}, 2, {"Parked", "No scratches", "Not straight"}},
      {"fast", {4.0f}, 2, {"Parked", "No scratches", "Too fast"}},
      {"clean after a scratch", {1.0f, 0, 0, true}, 2, {"Parked", "1 scratch", "Parked straight"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Play(c.drive);
    ASSERT_TRUE(Rating().rating().finished);
    EXPECT_EQ(Rating().rating().stars(), c.stars);
    EXPECT_EQ(AcrossLevels::memory.lastStars, c.stars);
    EXPECT_EQ(Labels(), c.labels) << "off by " << Rating().verdict().offDegrees << " degrees";
  }
  // The best of the four is kept: a clean park came first, later ones do not lower it.
  EXPECT_EQ(Best(), 3);
}

TEST_F(RatingTest, CoinsAreThoseOfTheRulesWhateverTheStars) {
  Play({4.0f});
  EXPECT_EQ(Rating().rating().stars(), 2);
  EXPECT_EQ(Coins(), 100 + 50);
}

}  // namespace
}  // namespace aids_test

namespace aids_test {
namespace {

// The menu's level buttons show each level's best rating.
TEST_F(AidsTest, TheLevelButtonsShowTheBestStars) {
  engine::PlayerPrefs::SetInt(PrefKeys::ModeLevels("ClassicMode"), 4);
  engine::PlayerPrefs::SetInt(PrefKeys::LevelStars("ClassicMode", 3), 2);
  engine::SceneManager::LoadScene(content::kMainMenuScene);
  runner.RunFor(0.1);
  auto buttonOf = [](int level) -> engine::GameObject* {
    for (engine::Button* b : engine::FindObjectsOfType<engine::Button>(true)) {
      if (b->name() != "Level" + std::to_string(level)) continue;
      for (engine::Transform* t = b->transform().parent(); t; t = t->parent())
        if (t->gameObject()->name() == "PageClassicMode") return b->gameObject();
    }
    return nullptr;
  };
  engine::GameObject* rated = buttonOf(3);
  ASSERT_NE(rated, nullptr);
  engine::Transform* stars = rated->transform().Find("Stars");
  ASSERT_NE(stars, nullptr);
  int gold = 0;
  for (int i = 0; i < stars->childCount(); ++i) gold += stars->GetChild(i)->gameObject()->GetComponent<engine::UiImage>()->color.a > 0.9f;
  EXPECT_EQ(gold, 2);
  EXPECT_EQ(buttonOf(2)->transform().Find("Stars"), nullptr) << "a level finished before ratings shows none";
}

}  // namespace
}  // namespace aids_test
