// Fast, exact collision queries for a car footprint on a `PlanningMap`.
//
// Built once per map: a distance grid (distance from each cell to the nearest obstacle cell, a lower
// bound of the true distance) answers most queries with a few covering circles; poses close to an
// obstacle fall through to exact rectangle/circle tests against the obstacles of nearby buckets. A
// "free" answer is exact: the footprint rectangle (body plus margin) touches no obstacle and lies inside
// the bounds. Read-only after construction, so one grid may serve planners on several threads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "planning/car_shape.h"
#include "planning/planar_geometry.h"
#include "planning/planning_map.h"

namespace planning {

struct CollisionGridOptions {
  float cellSize = 0.15f;   // distance-grid cell, m (grown automatically for very large maps); answers
                            // are exact at any size, finer only speeds up queries near obstacles
  float bucketSize = 2.0f;  // obstacle lookup bucket, m
};

enum class BlockerKind { kNone, kOutOfBounds, kBox, kCircle };

// What a footprint hits: an index into the map's boxes or circles, or the level bounds.
struct Blocker {
  BlockerKind kind = BlockerKind::kNone;
  int index = -1;
};

// "box 3 'parked car'", "circle 0", "the level bounds", "nothing".
std::string DescribeBlocker(const Blocker& blocker, const PlanningMap& map);

class CollisionGrid {
 public:
  explicit CollisionGrid(PlanningMap map, CollisionGridOptions options = {});

  const PlanningMap& map() const { return map_; }
  // Empty when the map was usable; otherwise every pose reads as blocked.
  const std::string& problem() const { return problem_; }

  // The car's footprint (body grown by its margin) at `pose` is inside the bounds and touches nothing.
  bool IsPoseFree(const CarPose& pose, const CarShape& car) const;
  // The first thing the footprint at `pose` hits (bounds first, then boxes, then circles, by index).
  Blocker FindBlocker(const CarPose& pose, const CarShape& car) const;
  // Distance in metres from the car's bare body (no margin) to the nearest obstacle or bounds edge;
  // 0 when the body touches one or leaves the bounds.
  float FindClearance(const CarPose& pose, const CarShape& car) const;

  // Footprint-level forms used by the planner.
  bool IsBoxFree(const OrientedBox& footprint) const;
  Blocker FindBoxBlocker(const OrientedBox& footprint) const;
  // A lower bound of the distance from `p` to the nearest obstacle (bounds not counted); 0 off the grid.
  double ObstacleDistanceBound(Vec2d p) const;
  // Distance from `p` to the nearest bounds edge, negative outside.
  double BoundsDistance(Vec2d p) const;
  // Sum of the costs of the soft zones the footprint overlaps.
  double SoftCost(const OrientedBox& footprint) const;
  bool hasSoftZones() const { return !zones_.empty(); }

  double cellSize() const { return cell_; }

 private:
  void BuildDistanceGrid();
  void BuildBuckets();
  bool ExactlyFree(const OrientedBox& footprint) const;

  PlanningMap map_;
  std::string problem_;
  std::vector<OrientedBox> boxes_;
  std::vector<OrientedBox> zones_;

  double cell_ = 0.1;
  double originX_ = 0, originZ_ = 0;
  int nx_ = 0, nz_ = 0;
  std::vector<float> bound_;  // per cell: distance to the nearest obstacle cell minus a cell diagonal

  double bucket_ = 2.0;
  int bx_ = 0, bz_ = 0;
  std::vector<int32_t> bucketStart_;  // CSR offsets into bucketItems_
  std::vector<int32_t> bucketItems_;  // box i as i, circle j as -(j + 1)
};

}  // namespace planning
