// The planned car: its size and turning ability, and the poses the planner takes and returns.
//
// A `CarPose` is where the car's body stands: the centre of its footprint on the ground (x, z, metres)
// and its yaw in degrees (yaw 0 faces +Z; +90 turns +Z towards +X), which is how level files place cars.
// The planner moves the car as a bicycle model about the rear-axle midpoint; the axles are assumed to
// sit symmetrically in the body, so the rear axle is wheelbase / 2 behind the centre.
#pragma once

#include <string>

#include "planning/planar_geometry.h"

namespace planning {

struct CarShape {
  float length = 4.5f;            // bumper to bumper, m
  float width = 1.9f;             // m
  float wheelbase = 2.7f;         // axle to axle, m
  float minTurningRadius = 5.0f;  // tightest circle of the rear-axle midpoint, m
  float margin = 0.2f;            // gap kept clear on every side of the body, m
};

struct CarPose {
  float x = 0, z = 0;  // footprint centre, m
  float yaw = 0;       // degrees
};

// Empty when the shape can be planned for; otherwise what is wrong with it.
std::string CarShapeProblem(const CarShape& car);

PlanarState RearAxleState(const CarPose& pose, const CarShape& car);
CarPose CarPoseFromRearAxle(const PlanarState& rearAxle, const CarShape& car);

// The body rectangle for a rear-axle state, grown by `inflation` metres on every side.
OrientedBox BodyBox(const PlanarState& rearAxle, const CarShape& car, double inflation);
// The body grown by the car's margin plus `extra`: what must stay clear of obstacles.
inline OrientedBox FootprintBox(const PlanarState& rearAxle, const CarShape& car, double extra = 0.0) {
  return BodyBox(rearAxle, car, car.margin + extra);
}

}  // namespace planning
