// One item button of the garage (a paint, rim, decal or sensor): its kind, number and price, and
// whether it is owned. When shown it reads its owned flag from the store and shows its owned mark.
#pragma once

#include <string>

#include "garage/GarageRecords.h"
#include "platform/engine.h"
#include "platform/ui_widgets.h"

class CustomizableObjects : public engine::ComponentOf<CustomizableObjects> {
 public:
  // Obtained by watching a rewarded ad instead of paying coins.
  bool Onrewarded = false;
  // Owned; once true it stays true (the scene may set it for items that come free).
  bool Owned = false;
  AddOn AddItem = AddOn::Paints;
  // The price in coins: its text is the price.
  engine::Handle<engine::Text> MyPrice;
  // The coin icon beside the price.
  engine::ObjectHandle PriceImage;
  // The owned mark.
  engine::ObjectHandle OwnedText;
  // The item number: the paint, rim, decal or sensor number.
  int MyIndex = 0;

  void OnEnable() override;

  // Shows the owned mark in place of the price.
  void ShowOwned();
  // The store key that marks this item owned ("Paint7", "Rims4", ...); empty for a kind outside the four.
  std::string OwnedKey() const;
};
