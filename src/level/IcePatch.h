// On an icy patch of a winter level (a trigger lying on the road): while the player's car is on it,
// its tyres hold only `grip` of the road's grip; off it, the road's grip is back.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/vehicle.h"

class IcePatch : public engine::ComponentOf<IcePatch> {
 public:
  float grip = 0.5f;  // fraction of the road's tyre grip

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnDisable() override;

  bool holdsCar() const { return !inside_.empty(); }

 private:
  void SetGrip(bool onIce);
  // The car's "Player" colliders on the patch: it is off the ice when the last has left.
  std::vector<engine::Handle<engine::Collider>> inside_;
  engine::Handle<CarController> car_;
};
