#include "planning/goal_distance_field.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace planning {

void GoalDistanceField::Build(const CollisionGrid& grid, const CarShape& car, const std::vector<Vec2d>& seeds,
                              double cellSize) {
  const PlanningBounds& b = grid.map().bounds;
  cell_ = cellSize;
  originX_ = b.minX;
  originZ_ = b.minZ;
  nx_ = std::max(1, int(std::ceil((double(b.maxX) - b.minX) / cell_)));
  nz_ = std::max(1, int(std::ceil((double(b.maxZ) - b.minZ) / cell_)));
  const float inf = std::numeric_limits<float>::infinity();
  dist_.assign(size_t(nx_) * nz_, inf);
  open_.assign(dist_.size(), 0);

  // The rear-axle midpoint of a free pose keeps this much room around it (see the header).
  double room = std::min(0.5 * car.width, 0.5 * (car.length - car.wheelbase)) + car.margin;
  double offset = cell_ * std::sqrt(0.5);                  // rear axle anywhere in the cell
  double gridError = 2.0 * grid.cellSize() * std::sqrt(2.0);  // the distance bound's own slack
  double needObstacle = room - offset - gridError - 1e-6;
  double needBounds = room - offset - 1e-6;
  for (int iz = 0; iz < nz_; ++iz)
    for (int ix = 0; ix < nx_; ++ix) {
      Vec2d c{originX_ + (ix + 0.5) * cell_, originZ_ + (iz + 0.5) * cell_};
      bool open = grid.BoundsDistance(c) >= needBounds && grid.ObstacleDistanceBound(c) >= needObstacle;
      open_[size_t(iz) * nx_ + ix] = open ? 1 : 0;
    }

  heap_.clear();
  auto greater = std::greater<std::pair<float, int32_t>>();
  for (Vec2d s : seeds) {
    int ix = int(std::floor((s.x - originX_) / cell_)), iz = int(std::floor((s.z - originZ_) / cell_));
    if (ix < 0 || iz < 0 || ix >= nx_ || iz >= nz_) continue;
    int32_t i = iz * nx_ + ix;
    open_[i] = 1;  // a goal seed is free by construction even where the grid's error says otherwise
    dist_[i] = 0;
    heap_.push_back({0.0f, i});
  }
  std::make_heap(heap_.begin(), heap_.end(), greater);

  const float straight = float(cell_), diagonal = float(cell_ * std::sqrt(2.0));
  static constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
  static constexpr int kDz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
  while (!heap_.empty()) {
    std::pop_heap(heap_.begin(), heap_.end(), greater);
    auto [d, i] = heap_.back();
    heap_.pop_back();
    if (d > dist_[i]) continue;
    int ix = i % nx_, iz = i / nx_;
    for (int k = 0; k < 8; ++k) {
      int jx = ix + kDx[k], jz = iz + kDz[k];
      if (jx < 0 || jz < 0 || jx >= nx_ || jz >= nz_) continue;
      int32_t j = jz * nx_ + jx;
      if (!open_[j]) continue;
      // A diagonal step must not cut a closed corner.
      if (k >= 4 && (!open_[iz * nx_ + jx] || !open_[jz * nx_ + ix])) continue;
      float nd = d + (k < 4 ? straight : diagonal);
      if (nd < dist_[j]) {
        dist_[j] = nd;
        heap_.push_back({nd, j});
        std::push_heap(heap_.begin(), heap_.end(), greater);
      }
    }
  }
}

double GoalDistanceField::DistanceAt(Vec2d p) const {
  int ix = int(std::floor((p.x - originX_) / cell_)), iz = int(std::floor((p.z - originZ_) / cell_));
  if (ix < 0 || iz < 0 || ix >= nx_ || iz >= nz_) return std::numeric_limits<double>::infinity();
  return dist_[size_t(iz) * nx_ + ix];
}

bool GoalDistanceField::Reachable(Vec2d p) const { return std::isfinite(DistanceAt(p)); }

}  // namespace planning
