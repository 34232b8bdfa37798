#include "planning/goal_distance_field.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace planning {

namespace {
constexpr double kMaxFieldCells = 16.0e6;  // 80 MB of distances and flags
}  // namespace

void GoalDistanceField::Build(const CollisionGrid& grid, const CarShape& car, const std::vector<Vec2d>& seeds,
                              double cellSize) {
  const PlanningBounds& b = grid.map().bounds;
  // However large the map, the field stays within kMaxFieldCells (a coarser field is still a
  // lower bound: a cell is closed only when no pose in it can be free).
  double w = double(b.maxX) - b.minX, h = double(b.maxZ) - b.minZ;
  cell_ = std::max(cellSize, std::sqrt(w * h / kMaxFieldCells));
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

  // Dijkstra with a bucket queue: a bucket spans one straight step, the cheapest edge, so no cell can
  // improve another of its own bucket and each bucket may be settled in any order.
  for (auto& b : buckets_) b.clear();
  auto push = [&](int32_t i, float d) {
    size_t bucket = size_t(d / float(cell_));
    if (bucket >= buckets_.size()) buckets_.resize(bucket + 1);
    buckets_[bucket].push_back(i);
  };
  for (Vec2d s : seeds) {
    int ix = int(std::floor((s.x - originX_) / cell_)), iz = int(std::floor((s.z - originZ_) / cell_));
    if (ix < 0 || iz < 0 || ix >= nx_ || iz >= nz_) continue;
    int32_t i = iz * nx_ + ix;
    open_[i] = 1;  // a goal seed is free by construction even where the grid's error says otherwise
    dist_[i] = 0;
    push(i, 0.0f);
  }

  const float straight = float(cell_), diagonal = float(cell_ * std::sqrt(2.0));
  static constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
  static constexpr int kDz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
  for (size_t b = 0; b < buckets_.size(); ++b) {
    for (size_t k = 0; k < buckets_[b].size(); ++k) {
      int32_t i = buckets_[b][k];
      float d = dist_[i];
      if (size_t(d / straight) != b) continue;  // moved to an earlier bucket since
      int ix = i % nx_, iz = i / nx_;
      for (int n = 0; n < 8; ++n) {
        int jx = ix + kDx[n], jz = iz + kDz[n];
        if (jx < 0 || jz < 0 || jx >= nx_ || jz >= nz_) continue;
        int32_t j = jz * nx_ + jx;
        if (!open_[j]) continue;
        // A diagonal step must not cut a closed corner.
        if (n >= 4 && (!open_[iz * nx_ + jx] || !open_[jz * nx_ + ix])) continue;
        float nd = d + (n < 4 ? straight : diagonal);
        if (nd < dist_[j]) {
          dist_[j] = nd;
          push(j, nd);
        }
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
