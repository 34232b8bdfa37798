// What the garage sells and how it looks: the paint sets, rim and decal textures, the item lists
// with their names and prices, and the car prices.
// The garage scene writes these prices into its price labels; the game reads them back from there.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "garage/GarageRecords.h"
#include "platform/engine.h"
#include "platform/render.h"

namespace content::garage_looks {

// Coins per car number: the first costs a few levels' pay (50 coins each), the last a long goal.
inline constexpr std::array<int, 7> kCarPrices = {0, 150, 400, 800, 1400, 2200, 3500};

// Paint set by paint number (0..18).
const std::vector<Paints>& PaintSets();
// Rim texture by rim number (0..5).
const std::vector<engine::TexturePtr>& RimTextures();
// Decal texture by decal number (0..6); decal 0 is bare paint (no texture).
const std::vector<engine::TexturePtr>& DecalTextures();

struct Item {
  int number;        // MyIndex
  std::string name;  // shown under the item
  int price;         // coins; 0 for items that come free
  bool free = false;
  bool rewarded = false;  // got by watching a rewarded ad
};
// The items of one tab, in the order they are listed.
const std::vector<Item>& Items(AddOn kind);

// The display name of a car ("SEDAN").
std::string CarName(int car);

}  // namespace content::garage_looks
