#include "planning/motion_checker.h"

#include <algorithm>
#include <cmath>

namespace planning {

namespace {
// A stretch shorter than this that cannot be shown free counts as blocked: the footprint would pass
// within about a millimetre of its margin.
constexpr double kShortestStretch = 0.002;
constexpr double kSoftSample = 0.5;  // m
}  // namespace

MotionChecker::MotionChecker(const CollisionGrid& grid, const CarShape& car, double checkStep)
    : grid_(&grid), car_(car), step_(checkStep > 0 ? checkStep : 0.1) {}

bool MotionChecker::PoseFree(const PlanarState& rear, double extra) const {
  return grid_->IsBoxFree(FootprintBox(rear, car_, extra));
}

double MotionChecker::SweepRatio(double curvature) const {
  if (std::abs(curvature) < 1e-12) return 1.0;
  // Every point turns about the same centre, at (1 / curvature, 0) in the rear axle's frame (x to the
  // side, z forward); the footprint corner farthest from it moves most.
  double side = 0.5 * car_.width + car_.margin;
  double back = -(0.5 * (car_.length - car_.wheelbase) + car_.margin);
  double front = car_.wheelbase + 0.5 * (car_.length - car_.wheelbase) + car_.margin;
  double centre = 1.0 / std::abs(curvature);
  double far = std::max(std::hypot(centre + side, back), std::hypot(centre + side, front));
  return std::max(1.0, far * std::abs(curvature));
}

// Every pose on [t0, t1] lies within ratio * (t1 - t0) / 2 of the middle pose, point by point, so the
// middle footprint grown by that much covers the whole stretch.
bool MotionChecker::StretchFree(const PlanarState& from, double sign, double curvature, double ratio, double t0,
                                double t1) const {
  double mid = 0.5 * (t0 + t1);
  PlanarState s = Advance(from, sign * mid, curvature);
  if (PoseFree(s, 0.5 * (t1 - t0) * ratio)) return true;
  if (t1 - t0 < kShortestStretch || !PoseFree(s, 0)) return false;
  return StretchFree(from, sign, curvature, ratio, t0, mid) && StretchFree(from, sign, curvature, ratio, mid, t1);
}

bool MotionChecker::ArcFree(const PlanarState& from, double distance, double curvature) const {
  double length = std::abs(distance);
  if (length <= 0) return PoseFree(from);
  double ratio = SweepRatio(curvature);
  // One disc about the middle pose holding every footprint of the motion settles open ground at once.
  PlanarState mid = Advance(from, 0.5 * distance, curvature);
  OrientedBox midBox = FootprintBox(mid, car_);
  double reach = BoundingRadius(midBox) + 0.5 * length * ratio;
  if (grid_->ObstacleDistanceBound(midBox.centre) > reach && grid_->BoundsDistance(midBox.centre) > reach)
    return true;

  int n = std::max(1, int(std::ceil(length / step_)));
  double ds = length / n;
  double sign = distance < 0 ? -1.0 : 1.0;
  // The last stretch first: most blocked motions end inside something.
  if (!StretchFree(from, sign, curvature, ratio, length - ds, length)) return false;
  for (int k = 0; k + 1 < n; ++k)
    if (!StretchFree(from, sign, curvature, ratio, k * ds, (k + 1) * ds)) return false;
  return true;
}

double MotionChecker::SoftCostAlong(const PlanarState& from, double distance, double curvature) const {
  if (!grid_->hasSoftZones()) return 0.0;
  double length = std::abs(distance);
  int n = std::max(1, int(std::ceil(length / kSoftSample)));
  double cost = 0;
  for (int k = 1; k <= n; ++k)
    cost += grid_->SoftCost(FootprintBox(Advance(from, distance * k / n, curvature), car_)) * (length / n);
  return cost;
}

}  // namespace planning
