// The safe area: the free rectangle beside covered parts of the screen, a HUD laid out in it, a
// panel's content moved and shrunk into it, and pointers that follow the moved controls.
#include <gtest/gtest.h>

#include "ui_fixture.h"

using namespace engine;

namespace {

// The covered rectangles are set through a static call and belong to no single test, so they are
// cleared after each one, even when an assertion has failed.
struct SafeAreaTest : UiTest {
  void TearDown() override {
    SafeArea::SetCovered({});
    UiTest::TearDown();
  }
};

// 1920×1080 screen: the banners as the network draws them at that size (points × 3).
const Rect kLargeTopRight{1020, 0, 900, 750};
// Centred at the top: (1920 - 960) / 2 = 480. The large one sits flush right: 1920 - 900 = 1020.
const Rect kSmallTop{480, 0, 960, 150};

}  // namespace

// The expected side is the one that leaves the larger scale, the smaller of the width and height
// ratios. Beside the large banner that is 1020/1920 = 0.53, against 330/1080 = 0.31 below it. In
// portrait, below wins with 780/1280 = 0.61 over 120/720 = 0.17.
TEST(SafeAreaFreeRect, TakesTheSideThatShrinksAFullScreenLayoutLeast) {
  struct Case {
    Vec2 screen;
    std::vector<Rect> covers;
    Rect free;
  } cases[] = {
      {{1920, 1080}, {}, {0, 0, 1920, 1080}},
      {{1920, 1080}, {kSmallTop}, {0, 150, 1920, 930}},            // below the top banner
      {{1920, 1080}, {kLargeTopRight}, {0, 0, 1020, 1080}},        // left of the large one
      {{720, 1280}, {{120, 0, 600, 500}}, {0, 500, 720, 780}},      // portrait: below it
      {{800, 600}, {{367, 0, 433, 361}}, {0, 0, 367, 600}},         // small window: beside it
      {{1920, 1080}, {{0, 1000, 1920, 80}}, {0, 0, 1920, 1000}},    // a bottom strip
  };
  for (const Case& c : cases) {
    SafeArea::SetCovered(c.covers);
    EXPECT_EQ(SafeArea::FreeRect(c.screen), c.free) << c.screen.x << "x" << c.screen.y;
  }
  // This test does not use the fixture, so it clears the covers itself.
  SafeArea::SetCovered({});
}

TEST_F(SafeAreaTest, AStretchedHudTakesItsCornersFromTheFreeRectangle) {
  RectTransform* hud = ui::CreateRect("Hud", root(), ui::Place::Fill());
  // With the mode left at its default, the HUD's own rectangle becomes the free one, and children
  // anchored to its corners follow.
  hud->gameObject()->AddComponent<SafeArea>();
  Button* pause = ui::CreateButton("PauseBtn", hud->transform(), ui::Place::At({1, 1}, {-20, -20}, {120, 120}, {1, 1}), "II");
  Button* gas = ui::CreateButton("GasBtn", hud->transform(), ui::Place::At({1, 0}, {-20, 20}, {200, 260}, {1, 0}), "GAS");
  EXPECT_EQ(pause->GetComponent<RectTransform>()->ScreenRect(), (Rect{1780, 20, 120, 120}));

  SafeArea::SetCovered({kSmallTop});
  // The free rectangle starts at 150, plus the 20 margin.
  EXPECT_EQ(pause->GetComponent<RectTransform>()->ScreenRect(), (Rect{1780, 170, 120, 120})) << "moved under the banner";
  EXPECT_EQ(gas->GetComponent<RectTransform>()->ScreenRect(), (Rect{1700, 800, 200, 260})) << "the bottom stays";

  // Replaces the earlier cover instead of adding to it, so the button's top is back at 20. Its
  // left edge is 1020 - 20 - 120 = 880.
  SafeArea::SetCovered({kLargeTopRight});
  Rect moved = pause->GetComponent<RectTransform>()->ScreenRect();
  EXPECT_EQ(moved, (Rect{880, 20, 120, 120})) << "moved left of the large banner";
  int clicks = 0;
  pause->onClick.AddListener([&] { ++clicks; });
  Down(moved.center());
  Up(moved.center());
  EXPECT_EQ(clicks, 1) << "the pointer finds the button where it is drawn";
}

TEST_F(SafeAreaTest, AFittedPanelMovesItsContentIntoTheFreeRectangleAndShrinksOnlyWhenItMust) {
  RectTransform* panel = ui::CreateRect("PausePanel", root(), ui::Place::Fill());
  // In this mode the panel keeps its rectangle and only its content is moved and scaled.
  panel->gameObject()->AddComponent<SafeArea>()->mode = SafeArea::Mode::Fit;
  RectTransform* card = ui::CreateRect("Frame", panel->transform(), ui::Place::At({0.5f, 0.5f}, {0, 0}, {860, 700}));
  Button* resume = ui::CreateButton("ResumeBtn", panel->transform(), ui::Place::At({0.5f, 0.5f}, {200, 0}, {300, 100}), "RESUME");

  SafeArea::SetCovered({kLargeTopRight});
  EXPECT_EQ(panel->ScreenRect(), (Rect{0, 0, 1920, 1080})) << "the panel's own cover still fills the screen";
  Rect frame = card->ScreenRect();
  // Uncovered, the card spans 530 to 1390, so it moves 370 to the left.
  EXPECT_NEAR(frame.x + frame.width, 1020, 0.01) << "moved the least way: its right edge on the banner's left";
  EXPECT_NEAR(frame.width, 860, 0.01) << "it fits, so it keeps its size";
  Rect button = resume->GetComponent<RectTransform>()->ScreenRect();
  EXPECT_NEAR(button.center().x - frame.center().x, 200, 0.01) << "the content moves as one";
  EXPECT_EQ(ui.Raycast(button.center()), resume->gameObject());

  // The scale becomes 1020/1400, about 0.73, which also takes the height from 700 to 510.
  card->GetComponent<RectTransform>()->sizeDelta = {1400, 700};
  frame = card->ScreenRect();
  EXPECT_NEAR(frame.width, 1020, 0.01) << "too wide: shrunk to the free width";
  EXPECT_NEAR(frame.height, 700 * 1020.0f / 1400.0f, 0.01);
  EXPECT_GE(frame.x, -0.01);

  SafeArea::SetCovered({});
  // The fit leaves the card's own size and position alone, so it returns to (1920 - 1400) / 2 =
  // 260 at full width.
  EXPECT_EQ(card->ScreenRect(), (Rect{260, 190, 1400, 700})) << "nothing covered: laid out as built";
}
