// The showcase scene end to end: built, drawn through a software rasteriser, and used by pointer.
#include "content/ui_showcase.h"
#include "raster.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

float Brightness(Color c) { return (c.r + c.g + c.b) / 3; }

}  // namespace

TEST_F(UiTest, ShowcaseDrawsAndAnswersThePointer) {
  Screen::SetSize(1280, 720);
  UiShowcase s = BuildUiShowcase();
  const Color background{0, 0.5f, 0, 1};
  uitest::Canvas image(1280, 720, background);
  uitest::Rasterise(ui.BuildDrawList({1280, 720}), image);

  // The title is light text on the dark header; the panel's rounded corner shows the backdrop.
  Rect title = s.title->GetComponent<RectTransform>()->ScreenRect();
  int lit = 0;
  for (int y = int(title.y); y < int(title.y + title.height); ++y)
    for (int x = int(title.x); x < int(title.x + title.width); ++x) lit += Brightness(image.At(x, y)) > 0.8f;
  EXPECT_GT(lit, 2000);
  Rect panel = GameObject::Find("Panel")->GetComponent<RectTransform>()->ScreenRect();
  Color corner = image.At(int(panel.x) + 1, int(panel.y) + 1);
  Color inside = image.At(int(panel.x) + 20, int(panel.center().y));
  EXPECT_LT(inside.g, 0.2f) << "the panel covers the green background";
  EXPECT_GT(corner.g, inside.g + 0.08f) << "the background shows through the dim backdrop at the cut corner";

  // Play pays 50 on the label; the locked button does nothing; the slider follows the pointer.
  Down(CentreOf(s.playButton.get()));
  Up(CentreOf(s.playButton.get()));
  EXPECT_EQ(s.coinLabel->text, "1300");
  EXPECT_EQ(ui.ClickByName("LockedBtn"), ClickResult::NotInteractable);
  Rect slider = s.musicSlider->GetComponent<RectTransform>()->ScreenRect();
  Down({slider.x + slider.width - 2, slider.center().y});
  Up({slider.x + slider.width - 2, slider.center().y});
  EXPECT_EQ(s.musicSlider->value(), 1.0f);
}
