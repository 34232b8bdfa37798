// On a fly-over road piece with a trigger beneath it: the road turns see-through while the player's
// car is under it, so the car stays in view, and turns solid again when the car has left.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"

class FlyoverMaterials : public engine::ComponentOf<FlyoverMaterials> {
 public:
  std::vector<engine::MaterialPtr> flyoverMaterials;  // the renderer's materials, captured at level start
  engine::MaterialPtr TransparentRoad;                // element 0 while the car is inside
  engine::MaterialPtr defaultroad;                    // element 0 as captured

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  // Captures the renderer's materials once. Level looks may add the renderer after the level has
  // started, so a piece without one yet captures at the car's first entry instead.
  bool Capture();
  void ShowRoad(const engine::MaterialPtr& road);

  // The car's "Player" colliders under the road: a car built of several colliders is still under
  // it until the last one has left.
  std::vector<engine::Handle<engine::Collider>> inside_;
};
