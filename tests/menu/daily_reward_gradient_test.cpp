// The daily-reward strip and the vertical gradient of interface graphics.
#include <chrono>

#include "menu/DailyRewardHandler.h"
#include "menu/UiAnimation.h"
#include "menu/myGradient.h"
#include "menu_fixture.h"
#include "platform/wall_clock.h"
#include "state/PrefKeys.h"

using engine::GameObject;
using engine::PlayerPrefs;
using engine::Rgba8;
using ::testing::ElementsAre;

namespace {

// The tests here drive two components by hand and read back the objects they change. The strip is
// built under an inactive holder, so its tables and references are filled before activation lets
// the handler mark the current day; claimReward then moves the stored counter on. The gradient
// tests hand a small mesh straight to ModifyMesh and compare vertex colours, and one goes through
// the canvas draw list instead.
struct DailyRewardTest : MenuTest {
  GameObject* holder = nullptr;
  DailyRewardHandler* strip = nullptr;
  std::vector<GameObject*> borders, clocks;
  engine::Button* claim = nullptr;

  void SetUp() override {
    MenuTest::SetUp();
    // A fixed calendar day: claims do not depend on the date.
    engine::WallClock::SetSource([] { return engine::WallTime(std::chrono::hours(24 * 20000)); });
    holder = Object("DailyReward", nullptr, false);
    strip = holder->AddComponent<DailyRewardHandler>();
    GameObject* days = Object("Days", &holder->transform());
    for (int d = 0; d < 7; ++d) {
      GameObject* tile = Object("Day" + std::to_string(d + 1), &days->transform());
      // Index d stands for day d + 1 in both tables. Borders and clocks start hidden, so one that
      // a test finds shown was switched on by the handler.
      borders.push_back(Object("Border", &tile->transform(), false));
      clocks.push_back(Object("Clock", &tile->transform(), false));
      strip->YellowBorders.push_back(borders.back());
      strip->TimerClocks.push_back(clocks.back());
    }
    claim = engine::ui::CreateButton("ClaimBtn", holder->transform(), {}, "CLAIM");
    // The button starts dead and its animation off, so a test can see the handler switch both on
    // when a reward is waiting.
    claim->interactable = false;
    claim->gameObject()->AddComponent<UiAnimation>()->SetEnabled(false);
    strip->rewardBtn = claim->gameObject();
    strip->Day = days;
  }
  void TearDown() override {
    // The clock source is set through a static call and would outlive the fixture, so the fixed
    // day is taken out again here.
    engine::WallClock::SetSource({});
    MenuTest::TearDown();
  }
  std::vector<bool> Shown(const std::vector<GameObject*>& table) {
    std::vector<bool> shown;
    // activeSelf is the object's own flag, so the result does not depend on whether the holder is
    // showing.
    for (auto* o : table) shown.push_back(o->activeSelf());
    return shown;
  }
};

}  // namespace

TEST_F(DailyRewardTest, AFreshStoreMarksDayOneAndAClaimMovesOn) {
  holder->SetActive(true);
  EXPECT_TRUE(claim->interactable);
  EXPECT_TRUE(claim->GetComponent<UiAnimation>()->enabled());
  EXPECT_THAT(Shown(borders), ElementsAre(true, false, false, false, false, false, false));

  strip->claimReward();
  EXPECT_THAT(Shown(borders), ElementsAre(false, false, false, false, false, false, false));
  // The counter went from 0 to 1, and index 1 is day 2: the clock marks the day to wait for, not
  // the one just claimed.
  EXPECT_THAT(Shown(clocks), ElementsAre(false, true, false, false, false, false, false));
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::DayCounter), 1);
}

TEST_F(DailyRewardTest, TwoClaimsInARowAdvanceTwoDaysOnTheSameDate) {
  holder->SetActive(true);
  strip->claimReward();
  strip->claimReward();
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::DayCounter), 2);
  EXPECT_THAT(Shown(clocks), ElementsAre(false, true, true, false, false, false, false));

  // A claim only hides borders; the new one is marked when the strip is switched on, hence the off
  // and on. With the counter at 2 that is index 2, day 3.
  holder->SetActive(false);
  holder->SetActive(true);
  EXPECT_TRUE(borders[2]->activeSelf()) << "the next showing marks the day reached";
}

TEST_F(DailyRewardTest, ClaimsPastTheEndOfTheStripChangeNothing) {
  // Six is the index of the last of the seven tiles, so the claims below step past both tables: 6
  // to 7, 7 to 8, then no further.
  PlayerPrefs::SetInt(PrefKeys::DayCounter, 6);
  holder->SetActive(true);
  strip->claimReward();  // the last day: its clock would be day 8, which the strip has not
  EXPECT_FALSE(borders[6]->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::DayCounter), 7);
  strip->claimReward();
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::DayCounter), 8);
  strip->claimReward();
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::DayCounter), 8) << "beyond the tiles a claim does nothing";
}

namespace {

// A quad from y = 0 to y = 100 as the interface builds it (two triangles), plus a vertex halfway.
std::vector<engine::UiMeshVertex> Mesh(Rgba8 own) {
  std::vector<engine::UiMeshVertex> v;
  // The tests rely on this order: vertex 0 is at the bottom, 1 at the top and 6 at half height.
  for (engine::Vec2 p : {engine::Vec2{0, 0}, {0, 100}, {50, 100}, {50, 100}, {50, 0}, {0, 0}, {25, 50}})
    v.push_back({p, own, {0, 0}});
  return v;
}

struct GradientTest : MenuTest {
  myGradient* gradient = nullptr;
  void SetUp() override {
    MenuTest::SetUp();
    gradient = Object("Title")->AddComponent<myGradient>();
  }
};

}  // namespace

TEST_F(GradientTest, WhiteOverBlackGivesExactEndsAnd127HalfWay) {
  auto mesh = Mesh({10, 200, 30, 99});
  engine::VertexHelper helper(mesh);
  gradient->ModifyMesh(helper);
  EXPECT_EQ(mesh[1].color, (Rgba8{255, 255, 255, 255})) << "the highest vertex";
  EXPECT_EQ(mesh[0].color, (Rgba8{0, 0, 0, 255})) << "the lowest vertex";
  // Half of the way from 0 to 255 is 127.5, and the fraction is dropped, not rounded up. The
  // mesh's own colour, alpha 99 included, has no part in the result.
  EXPECT_EQ(mesh[6].color, (Rgba8{127, 127, 127, 255})) << "127.5 cut toward zero";
}

TEST_F(GradientTest, EqualColoursGiveOneFlatColourInPlaceOfTheOwn) {
  gradient->topColor = gradient->bottomColor = {200, 40, 10, 128};
  auto mesh = Mesh({1, 2, 3, 4});
  engine::VertexHelper helper(mesh);
  gradient->ModifyMesh(helper);
  for (const auto& v : mesh) EXPECT_EQ(v.color, (Rgba8{200, 40, 10, 128}));
}

TEST_F(GradientTest, AlphaAndDescendingChannelsInterpolateToo) {
  gradient->topColor = {0, 100, 255, 0};
  gradient->bottomColor = {255, 0, 0, 255};
  auto mesh = Mesh({});
  engine::VertexHelper helper(mesh);
  gradient->ModifyMesh(helper);
  // Red and alpha run opposite ways between the ends, so their differences have opposite signs.
  // Halfway, 255 and 0 give 127.5, cut to 127, in either direction, and green gives exactly 50.
  EXPECT_EQ(mesh[6].color, (Rgba8{127, 50, 127, 127}));
}

TEST_F(GradientTest, ADisabledGradientLeavesTheGraphicsOwnColour) {
  gradient->SetEnabled(false);
  auto mesh = Mesh({10, 20, 30, 40});
  engine::VertexHelper helper(mesh);
  gradient->ModifyMesh(helper);
  for (const auto& v : mesh) EXPECT_EQ(v.color, (Rgba8{10, 20, 30, 40}));

  // The component is switched on again so that the inactive object is the only reason left for the
  // mesh to stay as it was.
  gradient->SetEnabled(true);
  gradient->gameObject()->SetActive(false);
  gradient->ModifyMesh(helper);
  EXPECT_EQ(mesh[1].color, (Rgba8{10, 20, 30, 40})) << "an inactive object counts as off";
}

TEST_F(GradientTest, TheInterfaceAppliesItToADrawnText) {
  engine::Canvas* canvas = engine::ui::CreateCanvas("Menu");
  engine::UiImage* image = engine::ui::CreateImage(
      "Panel", canvas->transform(), engine::ui::Place::At({0.5f, 0.5f}, {0, 0}, {400, 200}), {1, 0, 0, 1});
  auto* effect = image->gameObject()->AddComponent<myGradient>();
  effect->topColor = {0, 255, 0, 255};
  effect->bottomColor = {0, 0, 255, 255};
  engine::UiDrawList list = ui.BuildDrawList({1920, 1080});
  ASSERT_FALSE(list.empty());
  // The limits start beyond any screen position, so the first vertex replaces both.
  float topY = 1e9f, bottomY = -1e9f;
  engine::Color top{}, bottom{};
  for (const auto& v : list.back().vertices) {
    if (v.position.y < topY) topY = v.position.y, top = v.color;  // screen y grows downward
    if (v.position.y > bottomY) bottomY = v.position.y, bottom = v.color;
  }
  EXPECT_NEAR(top.g, 1.0f, 0.01f);
  EXPECT_NEAR(top.r, 0.0f, 0.01f) << "the image's own red is gone";
  EXPECT_NEAR(bottom.b, 1.0f, 0.01f);
}

// An empty mesh has no lowest or highest vertex to measure the gradient from, so the call must
// cope without reading one.
TEST_F(GradientTest, AMeshWithoutVerticesIsLeftAlone) {
  std::vector<engine::UiMeshVertex> mesh;
  engine::VertexHelper helper(mesh);
  gradient->ModifyMesh(helper);
  EXPECT_TRUE(mesh.empty());
}
