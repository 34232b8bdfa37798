// Fits a parking-sensor model to the car shown under the car parent when the model is shown: its
// "Front" and "Rear" parts go to the bumpers, "Left" and "Right" to the sides.
#pragma once

#include "platform/engine.h"

class SensorFit : public engine::ComponentOf<SensorFit> {
 public:
  engine::Handle<engine::Transform> CarsParent;

  void CheckWiring(engine::Wiring& wiring) const override;
  void OnEnable() override;
};
