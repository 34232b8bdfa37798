// Target speeds along a planned path for the AI car controller: a cap by gear, slower on tight arcs,
// slow at each change of direction and at the goal, with bounded acceleration and braking in between.
#pragma once

#include "planning/planned_path.h"

namespace planning {

struct SpeedLimits {
  float maxSpeed = 6.0f;                // m/s driving forwards
  float maxReverseSpeed = 2.5f;         // m/s driving backwards
  float maxLateralAcceleration = 2.0f;  // m/s², caps the speed on arcs
  float maxAcceleration = 1.5f;         // m/s²
  float maxDeceleration = 2.0f;         // m/s², braking towards slow points
  float cuspSpeed = 0.6f;               // m/s arriving at a change of direction
  float goalSpeed = 0.6f;               // m/s arriving at the last point
  float creepSpeed = 0.6f;              // m/s, the least target anywhere else, so the car always moves on
};

// Sets every point's `speed` (m/s, never negative; the point's direction gives the gear).
void AssignTargetSpeeds(PlannedPath& path, const SpeedLimits& limits = {});

// Seconds to drive the path at its target speeds (each stretch at the mean of its ends' speeds);
// assign the speeds first.
float EstimateDriveTime(const PlannedPath& path);

}  // namespace planning
