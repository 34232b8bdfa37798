/*
 * Activates the one child that matches the stored car number, switches its siblings off and labels
 * it.
 */
#include "menu/ShowSelectedCar.h"

#include <algorithm>

#include "platform/wiring.h"
#include "state/PrefKeys.h"

void ShowSelectedCar::OnEnable() {
  engine::Transform& cars = transform();
  // Without children the clamp below would get the bounds 0 and -1, which std::clamp does not
  // allow.
  if (cars.childCount() == 0) return;
  // An out-of-range number still shows a car: with 7 children, 9 becomes 6.
  int selected = std::clamp(engine::PlayerPrefs::GetInt(PrefKeys::SelectedCar), 0, cars.childCount() - 1);
  for (int i = 0; i < cars.childCount(); ++i) cars.GetChild(i)->gameObject()->SetActive(i == selected);
  if (engine::Text* label = carName.get(); label && size_t(selected) < names.size()) label->text = names[size_t(selected)];
}

void ShowSelectedCar::CheckWiring(engine::Wiring& wiring) const {
  wiring.Need(carName, "carName");
}
