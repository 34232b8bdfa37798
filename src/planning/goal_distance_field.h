// Shortest driving distance to the goal for a point that ignores its heading: a Dijkstra search over a
// coarse grid from the goal's rear-axle positions. It is the planner's obstacle-aware heuristic and its
// quick "is the goal reachable at all" test.
//
// A cell is closed when no free car pose can have its rear axle in it (its centre is too near an
// obstacle or the bounds for the car's narrowest half plus margin, less the grid's error), so a cell
// the field cannot reach is truly out of the car's reach.
#pragma once

#include <cstdint>
#include <vector>

#include "planning/car_shape.h"
#include "planning/collision_grid.h"

namespace planning {

class GoalDistanceField {
 public:
  void Build(const CollisionGrid& grid, const CarShape& car, const std::vector<Vec2d>& seeds, double cellSize);

  // Metres to the nearest seed; +infinity when unreachable or off the field.
  double DistanceAt(Vec2d p) const;
  bool Reachable(Vec2d p) const;

 private:
  double cell_ = 0.5;
  double originX_ = 0, originZ_ = 0;
  int nx_ = 0, nz_ = 0;
  std::vector<float> dist_;
  std::vector<uint8_t> open_;
  std::vector<std::vector<int32_t>> buckets_;  // Dijkstra queue, one cell width of distance per bucket
};

}  // namespace planning
