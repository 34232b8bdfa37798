// Straightens a planned path for a pure-pursuit follower: within each forward or reverse segment, runs
// of the search's short zig-zag arcs are replaced by one Reeds–Shepp curve of the same direction
// (arcs at the car's turning radius and straights) wherever that is shorter, stays clear of obstacles
// and crosses no more soft zone. Cusps, the start and the end pose stay where they were, so the result
// is as drivable as the input: turning radius respected, footprint clear along the whole motion.
#pragma once

#include "planning/car_shape.h"
#include "planning/collision_grid.h"
#include "planning/planned_path.h"

namespace planning {

struct SmoothingOptions {
  float outputSpacing = 0.25f;  // m between returned poses
  float collisionStep = 0.1f;   // m, as the planner's
};

// `path` must be drivable for `car` on `grid` (a planner result). Target speeds are not kept: assign
// them after smoothing.
PlannedPath SmoothPath(const PlannedPath& path, const CollisionGrid& grid, const CarShape& car,
                       const SmoothingOptions& options = {});

}  // namespace planning
