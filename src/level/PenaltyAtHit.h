// Keeps the crash-penalty popup over the place the car hit: each frame the contact point is found on
// the screen and the popup stands there (inside the screen's edges), so the coins lost show where
// they were lost. Sits on the popup (a child of the level's canvas, anchored at a point).
#pragma once

#include "platform/engine.h"

class PenaltyAtHit : public engine::ComponentOf<PenaltyAtHit> {
 public:
  float lift = 0.6f;  // m above the contact point

  // The world point the popup stands over until the next hit.
  void At(engine::Vec3 worldPoint);
  bool placed() const { return placed_; }
  engine::Vec3 point() const { return point_; }

  void LateUpdate() override;

 private:
  engine::Vec3 point_{0, 0, 0};
  bool placed_ = false;
};
