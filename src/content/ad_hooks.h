// Where the scenes place their ads: the components of the ad layer put on the menu's and the
// level's panels.
#pragma once

#include "platform/engine.h"

class GameManager;

namespace content {

// The menu: the re-launch ad on the main panel, the small banner on the opponent's level screen,
// the banner-clearing loading panel on the opponent search, the static interstitial of the garage,
// and the icon promotions of the maker's other games on the main panel.
void PlaceMenuAdHooks(engine::Transform& overlay);
// A level: the interstitial of the complete panel, and the large-banner mark on the panels that
// show the large banner (pause, complete, fail).
void PlaceLevelAdHooks(GameManager& gm);

}  // namespace content
