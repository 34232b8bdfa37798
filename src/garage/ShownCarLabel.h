// Writes the name and place ("CAR 2 / 7") of the car shown under a car parent on two labels,
// whenever the shown car changes.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui_widgets.h"

class ShownCarLabel : public engine::ComponentOf<ShownCarLabel> {
 public:
  engine::Handle<engine::Transform> CarsParent;
  engine::Handle<engine::Text> nameLabel, countLabel;
  std::vector<std::string> names;  // by car number

  void OnEnable() override { shown_ = -1; }
  void CheckWiring(engine::Wiring& wiring) const override;
  void Update() override;

 private:
  int shown_ = -1;
};
