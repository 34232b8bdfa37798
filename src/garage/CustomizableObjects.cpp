/*
 * Ties an item button to its stored owned flag: the item's kind and number pick the key, and a
 * nonzero value there swaps the price and coin icon for the owned mark.
 */
#include "garage/CustomizableObjects.h"

#include "state/PrefKeys.h"

std::string CustomizableObjects::OwnedKey() const {
  switch (AddItem) {
    case AddOn::Paints:
      return PrefKeys::PaintItem(MyIndex);
    case AddOn::Rims:
      return PrefKeys::RimsItem(MyIndex);
    case AddOn::Decals:
      return PrefKeys::DecalsItem(MyIndex);
    case AddOn::Sensors:
      return PrefKeys::SensorsItem(MyIndex);
  }
  return {};
}

void CustomizableObjects::OnEnable() {
  // A zero leaves Owned alone, so an item the scene gave free stays owned.
  if (std::string key = OwnedKey(); !key.empty() && engine::PlayerPrefs::GetInt(key) != 0) Owned = true;
  if (Owned) ShowOwned();
}

void CustomizableObjects::ShowOwned() {
  if (engine::GameObject* mark = OwnedText.get()) mark->SetActive(true);
  if (engine::Text* price = MyPrice.get()) price->gameObject()->SetActive(false);
  if (engine::GameObject* coin = PriceImage.get()) coin->SetActive(false);
}
