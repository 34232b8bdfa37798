// A small interface scene for looking at the interface: a panel with a title, buttons, a slider and
// a coin label over a dim backdrop. Screenshots of it show how crisp texts and rounded panels come out.
#pragma once

#include "platform/ui_widgets.h"

struct UiShowcase {
  engine::Handle<engine::Canvas> canvas;
  engine::Handle<engine::Text> title;
  engine::Handle<engine::Text> coinLabel;
  engine::Handle<engine::Button> playButton;
  engine::Handle<engine::Button> garageButton;
  engine::Handle<engine::Button> lockedButton;
  engine::Handle<engine::Slider> musicSlider;
};

// Builds the showcase in the active scene. The play button adds 50 to the coin label.
UiShowcase BuildUiShowcase();
