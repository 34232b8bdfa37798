// The interface showcase: one of each widget in the game's colours.
#include "content/ui_showcase.h"

#include <string>

#include "platform/ui_build.h"

using namespace engine;

namespace {

// The showcase has a palette of its own. Its values are close to those of content::style but not
// tied to them, so a change there does not show here.
constexpr Color kBackdrop{0.05f, 0.07f, 0.10f, 0.55f};
constexpr Color kPanel{0.11f, 0.14f, 0.20f, 0.96f};
constexpr Color kHeader{0.16f, 0.20f, 0.28f, 1};
constexpr Color kText{0.95f, 0.96f, 0.98f, 1};
constexpr Color kMuted{0.62f, 0.67f, 0.76f, 1};
constexpr Color kGreen{0.20f, 0.74f, 0.38f, 1};
constexpr Color kBlue{0.16f, 0.55f, 0.96f, 1};
constexpr Color kGold{1.00f, 0.78f, 0.20f, 1};

void BuildCoinBadge(Transform& parent, UiShowcase& out) {
  // The radius of 42 is half the height of 84, which makes the ends fully round; the coin, 60 wide
  // with a radius of 30, becomes a circle the same way.
  UiImage* pill = ui::CreateImage("CoinBadge", parent, ui::Place::At({1, 1}, {-40, -40}, {300, 84}), {0, 0, 0, 0.45f}, 42);
  pill->raycastTarget = false;
  UiImage* coin = ui::CreateImage("Coin", pill->transform(), ui::Place::At({0, 0.5f}, {12, 0}, {60, 60}, {0, 0.5f}), kGold, 30);
  coin->raycastTarget = false;
  Text* mark = ui::CreateText("Mark", coin->transform(), ui::Place::Fill(), "$", 38, {0.55f, 0.38f, 0.02f, 1},
                              TextAnchor::MiddleCenter, true);
  mark->raycastTarget = false;
  Text* amount = ui::CreateText("MainCashText", pill->transform(), ui::Place::Fill(), "1250", 44, kText,
                                TextAnchor::MiddleCenter, true);
  // The coin covers 12 to 72 from the left, so the amount is centred in what remains beside it.
  amount->GetComponent<RectTransform>()->Stretch(72, 0, 12, 0);
  amount->raycastTarget = false;
  out.coinLabel = amount;
}

void BuildSliderRow(Transform& panel, UiShowcase& out) {
  // The row is stretched across the panel, so its width of -112 is a difference: a panel 900 wide
  // gives a row of 788 with 56 free at each side. The label takes the first 30 percent and the
  // slider the rest.
  RectTransform* row = ui::CreateRect("MusicRow", panel, {{0, 0}, {1, 0}, {0, 56}, {-112, 60}, {0.5f, 0}});
  ui::CreateText("MusicLabel", row->transform(), ui::Place::Anchors({0, 0}, {0.3f, 1}), "Music", 36, kMuted,
                 TextAnchor::MiddleLeft);
  Slider* slider = ui::CreateSlider("MusicSlider", row->transform(), ui::Place::Anchors({0.3f, 0}, {1, 1}), 0.7f, kBlue);
  out.musicSlider = slider;
}

}  // namespace

UiShowcase BuildUiShowcase() {
  UiShowcase out;
  Canvas* canvas = ui::CreateCanvas("ShowcaseCanvas");
  out.canvas = canvas;
  Transform& root = canvas->transform();

  // Created first, so that the badge and the panel are drawn over it.
  ui::CreateImage("Backdrop", root, ui::Place::Fill(), kBackdrop);
  BuildCoinBadge(root, out);

  UiImage* panel = ui::CreateImage("Panel", root, ui::Place::At({0.5f, 0.5f}, {0, -20}, {900, 640}), kPanel, 40);
  Transform& p = panel->transform();
  // Stretched like the slider row: 900 less 32 gives 868, with 16 free at the sides and the top.
  // It ends 166 below the panel's top, and the subtitle starts at 190.
  UiImage* header = ui::CreateImage("Header", p, {{0, 1}, {1, 1}, {0, -16}, {-32, 150}, {0.5f, 1}}, kHeader, 28);
  out.title = ui::CreateText("Title", header->transform(), ui::Place::Fill(), "CURBSIDE", 84, kText,
                             TextAnchor::MiddleCenter, true);
  ui::CreateText("Subtitle", p, {{0, 1}, {1, 1}, {0, -190}, {-96, 50}, {0.5f, 1}}, "Choose a mode and park with care.", 34,
                 kMuted, TextAnchor::MiddleCenter);

  Button* play = ui::CreateButton("PlayBtn", p, ui::Place::At({0.5f, 0.5f}, {0, 0}, {560, 110}), "PLAY",
                                  {kGreen, 30, kText, 52, true});
  // Garage and Locked are 270 wide and centred at -145 and 145, so together they span -280 to 280,
  // exactly the width of the play button, with a gap of 20.
  Button* garage = ui::CreateButton("GarageBtn", p, ui::Place::At({0.5f, 0.5f}, {-145, -130}, {270, 96}), "Garage",
                                    {kBlue, 26, kText, 40, true});
  Button* locked = ui::CreateButton("LockedBtn", p, ui::Place::At({0.5f, 0.5f}, {145, -130}, {270, 96}), "Locked",
                                    {kBlue, 26, kText, 40, true});
  // Locked has the same style as Garage, so any difference between them on screen comes from this
  // flag alone.
  locked->interactable = false;
  out.playButton = play;
  out.garageButton = garage;
  out.lockedButton = locked;
  BuildSliderRow(p, out);

  // The count lives in the listener and is not read back from the label, so its start of 1250 must
  // match the text set in BuildCoinBadge. The first press shows 1300. The lambda is mutable
  // because it keeps the new total between presses.
  play->onClick.AddListener([coins = out.coinLabel, total = 1250]() mutable {
    total += 50;
    if (Text* label = coins.get()) label->text = std::to_string(total);
  });
  return out;
}
