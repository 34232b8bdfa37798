/*
 * Checks a car's dimensions and converts between the body-centre pose of level files and the
 * rear-axle state the planner moves. The two conversions shift by half the wheelbase along the
 * heading, in opposite directions.
 */
#include "planning/car_shape.h"

#include <cmath>

namespace planning {

std::string CarShapeProblem(const CarShape& car) {
  // This check comes first because NaN fails every comparison and would pass the range tests
  // below.
  auto finite = [](float v) { return std::isfinite(v); };
  if (!finite(car.length) || !finite(car.width) || !finite(car.wheelbase) || !finite(car.minTurningRadius) ||
      !finite(car.margin))
    return "car shape has a non-finite value";
  if (car.length <= 0 || car.width <= 0) return "car length and width must be positive";
  if (car.wheelbase <= 0 || car.wheelbase > car.length) return "car wheelbase must be positive and fit in its length";
  if (car.minTurningRadius <= 0) return "car turning radius must be positive";
  if (car.margin < 0) return "car margin must not be negative";
  return {};
}

PlanarState RearAxleState(const CarPose& pose, const CarShape& car) {
  double heading = WrapAngle(DegToRad(pose.yaw));
  // With a wheelbase of 2.7, a car at the origin with yaw 0 has its rear axle at z = -1.35.
  Vec2d rear = Vec2d{pose.x, pose.z} - Forward(heading) * (0.5 * car.wheelbase);
  return {rear.x, rear.z, heading};
}

CarPose CarPoseFromRearAxle(const PlanarState& rearAxle, const CarShape& car) {
  Vec2d centre = Vec2d{rearAxle.x, rearAxle.z} + Forward(rearAxle.heading) * (0.5 * car.wheelbase);
  return {static_cast<float>(centre.x), static_cast<float>(centre.z),
          static_cast<float>(RadToDeg(WrapAngle(rearAxle.heading)))};
}

OrientedBox BodyBox(const PlanarState& rearAxle, const CarShape& car, double inflation) {
  // The box is centred on the body, not the axle. A car 1.9 by 4.5 with inflation 0.2 gets half
  // sizes 1.15 and 2.45.
  Vec2d centre = Vec2d{rearAxle.x, rearAxle.z} + Forward(rearAxle.heading) * (0.5 * car.wheelbase);
  return MakeBox(centre, 0.5 * car.width + inflation, 0.5 * car.length + inflation, rearAxle.heading);
}

}  // namespace planning
