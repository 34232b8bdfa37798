// Shows the selected car among the cars under its object (child N is car N) and writes its name on
// a label, each time the object is shown: the menu's show room after the garage changed the car.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui_widgets.h"

class ShowSelectedCar : public engine::ComponentOf<ShowSelectedCar> {
 public:
  engine::Handle<engine::Text> carName;
  // Display names by car number.
  std::vector<std::string> names;

  void CheckWiring(engine::Wiring& wiring) const override;
  void OnEnable() override;
};
