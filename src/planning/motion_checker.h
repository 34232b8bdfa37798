// Collision checks of a car driving along arcs, for the planner and the path smoother.
//
// A motion is free when every pose along it, not only sampled ones, keeps the footprint (body plus
// margin) clear: each short stretch is certified by its middle pose grown by the farthest any body point
// moves within the stretch, and stretches that cannot be certified are halved down to a couple of
// millimetres before they count as blocked. The checker refers to the grid it was made with and must
// not outlive it.
#pragma once

#include "planning/car_shape.h"
#include "planning/collision_grid.h"

namespace planning {

class MotionChecker {
 public:
  MotionChecker(const CollisionGrid& grid, const CarShape& car, double checkStep = 0.1);

  const CollisionGrid& grid() const { return *grid_; }
  const CarShape& car() const { return car_; }

  // The footprint at a rear-axle state, grown by `extra` metres, is free.
  bool PoseFree(const PlanarState& rear, double extra = 0.0) const;
  // Driving `distance` metres (negative: backwards) from `from` on an arc of `curvature` keeps free.
  bool ArcFree(const PlanarState& from, double distance, double curvature) const;
  // Soft-zone cost of the same drive: the zones' cost per metre times the metres spent over them.
  double SoftCostAlong(const PlanarState& from, double distance, double curvature) const;

  // The farthest a body point moves per metre of rear-axle travel on an arc of this curvature (>= 1).
  double SweepRatio(double curvature) const;

 private:
  bool StretchFree(const PlanarState& from, double sign, double curvature, double ratio, double t0,
                   double t1) const;

  const CollisionGrid* grid_;
  CarShape car_;
  double step_;
};

}  // namespace planning
