// Writes the name and place ("CAR 2 / 7") of the car shown under a car parent on two labels, and
// its size and turning circle on a third, whenever the shown car changes.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui_widgets.h"

class ShownCarLabel : public engine::ComponentOf<ShownCarLabel> {
 public:
  engine::Handle<engine::Transform> CarsParent;
  engine::Handle<engine::Text> nameLabel, countLabel, detailLabel;
  std::vector<std::string> names;    // by car number
  std::vector<std::string> details;  // by car number: "4.6 × 1.8 m · turns in 10.2 m"

  void OnEnable() override { shown_ = -1; }
  void CheckWiring(engine::Wiring& wiring) const override;
  void Update() override;

 private:
  int shown_ = -1;
};
