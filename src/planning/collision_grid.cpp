/*
 * Answers whether a car footprint is clear of obstacles and inside the level, trying cheap tests
 * before exact ones. The constructor checks the map, then builds a grid of lower bounds on
 * obstacle distance and a coarser set of buckets listing the obstacles near each spot. IsBoxFree
 * reads the grid first and turns to the buckets only when the bounds cannot prove the footprint
 * free. The blocker and clearance queries skip both structures and go through every obstacle. A
 * map with a problem builds nothing, and these queries then report it as blocked or with zero
 * clearance.
 */
#include "planning/collision_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace planning {

namespace {

constexpr double kMaxCells = 16.0e6;  // caps the grid at 64 MB for huge maps
// Empty cells added on each side, so points on the level's edge still fall inside the grid.
constexpr int kPadCells = 2;

constexpr double kFar = 1e12;  // squared cells; finite so the parabola arithmetic stays defined

// Felzenszwalb–Huttenlocher squared Euclidean distance transform of one line of `n` samples.
struct DistanceLine {
  // f is the input and d the output; v holds the roots of the parabolas in the lower envelope and
  // z the borders between them. The buffers are kept between runs so that rows of equal length
  // need no new allocation.
  std::vector<double> f, d, z;
  std::vector<int> v;

  // Needs n of at least 1 and f filled with n finite values. The first loop builds the envelope,
  // the second reads it off, so the work grows linearly with n.
  void Run(int n) {
    d.resize(n);
    v.resize(n);
    z.resize(n + 1);
    int k = 0;
    v[0] = 0;
    z[0] = -std::numeric_limits<double>::infinity();
    z[1] = std::numeric_limits<double>::infinity();
    // The position where the parabolas rooted at q and p cross: with equal f and roots 4 and 0 it
    // is 16 / 8 = 2, the midpoint.
    auto meet = [&](int q, int p) { return ((f[q] + double(q) * q) - (f[p] + double(p) * p)) / (2.0 * (q - p)); };
    for (int q = 1; q < n; ++q) {
      // A parabola whose stretch begins at or after the crossing is hidden by the new one and is
      // popped. The loop stops at k = 0 at the latest, because z[0] is minus infinity and s is
      // finite.
      double s = meet(q, v[k]);
      while (s <= z[k]) s = meet(q, v[--k]);
      ++k;
      v[k] = q;
      z[k] = s;
      z[k + 1] = std::numeric_limits<double>::infinity();
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
      while (z[k + 1] < q) ++k;
      double dq = q - v[k];
      d[q] = dq * dq + f[v[k]];
    }
  }
};

OrientedBox BoxOf(float x, float z, float halfX, float halfZ, float yawDeg) {
  return MakeBox({x, z}, halfX, halfZ, DegToRad(yawDeg));
}

// Half sizes of the axis-aligned box around an oriented box.
Vec2d AabbHalf(const OrientedBox& b) {
  // Each axis adds its half size times its share in that direction: a square of half size 1 turned
  // 45 degrees gives about 1.414 both ways.
  return {b.halfX * std::abs(b.axisX.x) + b.halfZ * std::abs(b.axisZ.x),
          b.halfX * std::abs(b.axisX.z) + b.halfZ * std::abs(b.axisZ.z)};
}

}  // namespace

// An index outside the map's list yields only the kind and number, and an unnamed obstacle leaves
// out the quoted name.
std::string DescribeBlocker(const Blocker& blocker, const PlanningMap& map) {
  auto named = [](const char* kind, int index, const std::string& name) {
    std::string s = std::string(kind) + " " + std::to_string(index);
    if (!name.empty()) s += " '" + name + "'";
    return s;
  };
  switch (blocker.kind) {
    case BlockerKind::kNone:
      return "nothing";
    case BlockerKind::kOutOfBounds:
      return "the level bounds";
    case BlockerKind::kBox:
      if (blocker.index >= 0 && blocker.index < int(map.boxes.size()))
        return named("box", blocker.index, map.boxes[blocker.index].name);
      return "box " + std::to_string(blocker.index);
    case BlockerKind::kCircle:
      if (blocker.index >= 0 && blocker.index < int(map.circles.size()))
        return named("circle", blocker.index, map.circles[blocker.index].name);
      return "circle " + std::to_string(blocker.index);
  }
  return "nothing";
}

CollisionGrid::CollisionGrid(PlanningMap map, CollisionGridOptions options) : map_(std::move(map)) {
  problem_ = PlanningMapProblem(map_);
  if (!problem_.empty()) return;
  // Boxes and zones keep the map's order, so an index into these lists also finds the name or cost
  // in map_.
  for (const BoxObstacle& o : map_.boxes) boxes_.push_back(BoxOf(o.x, o.z, o.halfX, o.halfZ, o.yaw));
  for (const SoftZone& o : map_.softZones) zones_.push_back(BoxOf(o.x, o.z, o.halfX, o.halfZ, o.yaw));

  const PlanningBounds& b = map_.bounds;
  double w = double(b.maxX) - b.minX, h = double(b.maxZ) - b.minZ;
  // The cell grows when the map is too large for the cap: 1000 by 1000 m needs sqrt(1e6 / 16e6) =
  // 0.25 m in place of the default 0.1.
  cell_ = std::max<double>(options.cellSize > 0 ? options.cellSize : 0.1, std::sqrt(w * h / kMaxCells));
  originX_ = b.minX - kPadCells * cell_;
  originZ_ = b.minZ - kPadCells * cell_;
  nx_ = int(std::ceil(w / cell_)) + 2 * kPadCells;
  nz_ = int(std::ceil(h / cell_)) + 2 * kPadCells;
  // The same scheme caps the buckets near a million: 3000 by 3000 m gives 3 m instead of 2.
  bucket_ = std::max<double>(options.bucketSize > 0 ? options.bucketSize : 2.0, std::sqrt(w * h / 1.0e6));
  BuildDistanceGrid();
  BuildBuckets();
}

// Marks the cells obstacles may touch, turns the marks into squared distances in cells, and
// finally into metres reduced by a safety term. Needs boxes_, the origin and the cell size to be
// set.
void CollisionGrid::BuildDistanceGrid() {
  std::vector<float> occ(size_t(nx_) * nz_, 1.0f);  // 0 marks an occupied cell
  // A cell is occupied when its square may touch an obstacle: its centre lies within half a diagonal.
  const double reach = cell_ * std::sqrt(0.5) + 1e-9;
  // Visits only cells around the rectangle lo to hi and lets near decide on each centre. An
  // obstacle wholly beyond the grid gives an empty range and no mark; that cannot hide a hit,
  // since IsBoxFree first rejects footprints that leave the level.
  auto mark = [&](Vec2d lo, Vec2d hi, auto&& near) {
    int x0 = std::max(0, int(std::floor((lo.x - reach - originX_) / cell_)));
    int z0 = std::max(0, int(std::floor((lo.z - reach - originZ_) / cell_)));
    int x1 = std::min(nx_ - 1, int(std::floor((hi.x + reach - originX_) / cell_)));
    int z1 = std::min(nz_ - 1, int(std::floor((hi.z + reach - originZ_) / cell_)));
    for (int iz = z0; iz <= z1; ++iz)
      for (int ix = x0; ix <= x1; ++ix) {
        Vec2d c{originX_ + (ix + 0.5) * cell_, originZ_ + (iz + 0.5) * cell_};
        if (near(c)) occ[size_t(iz) * nx_ + ix] = 0.0f;
      }
  };
  for (const OrientedBox& box : boxes_) {
    Vec2d half = AabbHalf(box);
    mark(box.centre - half, box.centre + half, [&](Vec2d c) { return PointBoxDistance(c, box) <= reach; });
  }
  for (const CircleObstacle& o : map_.circles) {
    Vec2d centre{o.x, o.z};
    Vec2d half{o.radius, o.radius};
    mark(centre - half, centre + half, [&](Vec2d c) { return Length(c - centre) <= o.radius + reach; });
  }

  // Along z the image is binary, so the distance to the nearest occupied cell of each column takes two
  // sweeps, done a row at a time over contiguous memory; along x, the lower envelope of parabolas.
  std::vector<double> sq(occ.size());
  // The two sweeps count plain cells, not squares, so their "no obstacle yet" value is the root of
  // kFar.
  const double far = std::sqrt(kFar);
  for (int iz = 0; iz < nz_; ++iz) {
    const float* o = &occ[size_t(iz) * nx_];
    double* row = &sq[size_t(iz) * nx_];
    const double* above = iz > 0 ? &sq[size_t(iz - 1) * nx_] : nullptr;
    // Counts up from the last occupied cell at lower z: occupied, free, free gives 0, 1, 2.
    for (int ix = 0; ix < nx_; ++ix) row[ix] = o[ix] == 0.0f ? 0.0 : (above ? std::min(far, above[ix] + 1) : far);
  }
  // The return sweep adds obstacles at higher z: free, free, occupied becomes 2, 1, 0. It has to
  // run downwards, since each row uses the finished row after it.
  for (int iz = nz_ - 2; iz >= 0; --iz) {
    double* row = &sq[size_t(iz) * nx_];
    const double* below = &sq[size_t(iz + 1) * nx_];
    for (int ix = 0; ix < nx_; ++ix) row[ix] = std::min(row[ix], below[ix] + 1);
  }
  DistanceLine line;
  line.f.resize(nx_);
  for (int iz = 0; iz < nz_; ++iz) {
    double* row = &sq[size_t(iz) * nx_];
    // Squaring gives the parabola heights Run expects; a column without any obstacle enters as
    // kFar.
    for (int ix = 0; ix < nx_; ++ix) line.f[ix] = row[ix] >= far ? kFar : row[ix] * row[ix];
    line.Run(nx_);
    for (int ix = 0; ix < nx_; ++ix) row[ix] = line.d[ix];
  }

  // Any point of a cell is within half a diagonal of its centre, and any obstacle point within half a
  // diagonal of its occupied cell's centre: subtracting one diagonal keeps the value a lower bound.
  const float diagonal = float(cell_ * std::sqrt(2.0));
  bound_.resize(occ.size());
  for (size_t i = 0; i < sq.size(); ++i) {
    // A value still at kFar means no cell is marked at all, so the distance becomes a huge number
    // of metres.
    float d = sq[i] >= kFar ? 1e9f : float(std::sqrt(sq[i]) * cell_);
    // Five cells of 0.1 m give 0.5 - 0.141 = 0.359. Occupied cells come out negative, which no
    // radius test can pass.
    bound_[i] = d - diagonal;
  }
}

// Collects the obstacles per bucket, then packs the lists into one array, where bucket i owns the
// items from bucketStart_[i] up to bucketStart_[i + 1]. An obstacle that spans several buckets is
// listed in each of them.
void CollisionGrid::BuildBuckets() {
  const PlanningBounds& b = map_.bounds;
  bx_ = std::max(1, int(std::ceil((double(b.maxX) - b.minX) / bucket_)));
  bz_ = std::max(1, int(std::ceil((double(b.maxZ) - b.minZ) / bucket_)));
  std::vector<std::vector<int32_t>> lists(size_t(bx_) * bz_);
  auto add = [&](Vec2d lo, Vec2d hi, int32_t item) {
    if (hi.x < b.minX || hi.z < b.minZ || lo.x > b.maxX || lo.z > b.maxZ) return;  // cannot touch a car inside
    // Clamping puts the part of an obstacle that sticks out of the level into the edge buckets.
    int x0 = std::clamp(int(std::floor((lo.x - b.minX) / bucket_)), 0, bx_ - 1);
    int z0 = std::clamp(int(std::floor((lo.z - b.minZ) / bucket_)), 0, bz_ - 1);
    int x1 = std::clamp(int(std::floor((hi.x - b.minX) / bucket_)), 0, bx_ - 1);
    int z1 = std::clamp(int(std::floor((hi.z - b.minZ) / bucket_)), 0, bz_ - 1);
    for (int iz = z0; iz <= z1; ++iz)
      for (int ix = x0; ix <= x1; ++ix) lists[size_t(iz) * bx_ + ix].push_back(item);
  };
  for (size_t i = 0; i < boxes_.size(); ++i) {
    Vec2d half = AabbHalf(boxes_[i]);
    add(boxes_[i].centre - half, boxes_[i].centre + half, int32_t(i));
  }
  for (size_t j = 0; j < map_.circles.size(); ++j) {
    const CircleObstacle& o = map_.circles[j];
    // Circles are stored as negative numbers to share the list with boxes: circle 0 becomes -1,
    // circle 1 becomes -2, so none clashes with box 0.
    add({o.x - o.radius, o.z - o.radius}, {o.x + o.radius, o.z + o.radius}, -int32_t(j) - 1);
  }
  bucketStart_.assign(lists.size() + 1, 0);
  // Running totals: lists of 2, 0 and 1 items give starts 0, 2, 2, 3, and the equal pair marks the
  // empty bucket.
  for (size_t i = 0; i < lists.size(); ++i) bucketStart_[i + 1] = bucketStart_[i] + int32_t(lists[i].size());
  bucketItems_.reserve(bucketStart_.back());
  for (const auto& l : lists) bucketItems_.insert(bucketItems_.end(), l.begin(), l.end());
}

double CollisionGrid::ObstacleDistanceBound(Vec2d p) const {
  // floor is needed because a plain cast rounds toward zero and would put a point just left of the
  // grid into column 0.
  int ix = int(std::floor((p.x - originX_) / cell_));
  int iz = int(std::floor((p.z - originZ_) / cell_));
  // Outside the grid nothing is known, and 0 is too small to prove a footprint free, so the caller
  // goes on to the exact test.
  if (ix < 0 || iz < 0 || ix >= nx_ || iz >= nz_) return 0.0;
  return bound_[size_t(iz) * nx_ + ix];
}

double CollisionGrid::BoundsDistance(Vec2d p) const {
  const PlanningBounds& b = map_.bounds;
  // Distance to the nearest side, negative outside: in a level from 0 to 10, the point (3, 9)
  // gives 1.
  return std::min(std::min(p.x - b.minX, b.maxX - p.x), std::min(p.z - b.minZ, b.maxZ - p.z));
}

bool CollisionGrid::IsBoxFree(const OrientedBox& footprint) const {
  if (!problem_.empty()) return false;
  // The level is an axis-aligned rectangle, so four corners inside mean the whole footprint is
  // inside. A corner exactly on the edge is accepted.
  for (Vec2d c : Corners(footprint))
    if (BoundsDistance(c) < 0) return false;
  double radius = BoundingRadius(footprint);
  // One lookup settles open ground: if the circle around the whole footprint is clear, so is the
  // footprint.
  if (ObstacleDistanceBound(footprint.centre) > radius) return true;
  // Cover the rectangle with n circles along its long axis; each must clear the distance bound.
  bool longZ = footprint.halfZ >= footprint.halfX;
  double longHalf = longZ ? footprint.halfZ : footprint.halfX;
  double shortHalf = longZ ? footprint.halfX : footprint.halfZ;
  Vec2d axis = longZ ? footprint.axisZ : footprint.axisX;
  // Longer shapes get more circles: half sizes 2.45 and 1.15 give ceil(3.2) = 4. The tiny minimum
  // avoids dividing by zero.
  int n = std::clamp(int(std::ceil(1.5 * longHalf / std::max(shortHalf, 1e-6))), 1, 8);
  double slab = longHalf / n;
  // Each circle reaches the corners of its own slice, so the circles cover the rectangle even when
  // n is capped at 8. In the example a slice is 0.6125 half long and r is about 1.303.
  double r = std::hypot(slab, shortHalf);
  for (int i = 0; i < n; ++i) {
    Vec2d c = footprint.centre + axis * (-longHalf + (2 * i + 1) * slab);
    // A failed bound does not prove a hit, since the bound lies below the true distance; the exact
    // test then decides for the whole footprint.
    if (ObstacleDistanceBound(c) <= r) return ExactlyFree(footprint);
  }
  return true;
}

// Relies on IsBoxFree having checked the map and the level bounds. Looking only at the buckets
// under the footprint is enough, because an overlapping obstacle shares a point with it and is
// therefore listed in that point's bucket.
bool CollisionGrid::ExactlyFree(const OrientedBox& footprint) const {
  const PlanningBounds& b = map_.bounds;
  Vec2d half = AabbHalf(footprint);
  Vec2d lo = footprint.centre - half, hi = footprint.centre + half;
  int x0 = std::clamp(int(std::floor((lo.x - b.minX) / bucket_)), 0, bx_ - 1);
  int z0 = std::clamp(int(std::floor((lo.z - b.minZ) / bucket_)), 0, bz_ - 1);
  int x1 = std::clamp(int(std::floor((hi.x - b.minX) / bucket_)), 0, bx_ - 1);
  int z1 = std::clamp(int(std::floor((hi.z - b.minZ) / bucket_)), 0, bz_ - 1);
  for (int iz = z0; iz <= z1; ++iz)
    for (int ix = x0; ix <= x1; ++ix) {
      size_t bucket = size_t(iz) * bx_ + ix;
      for (int32_t k = bucketStart_[bucket]; k < bucketStart_[bucket + 1]; ++k) {
        int32_t item = bucketItems_[k];
        if (item >= 0) {
          if (BoxesOverlap(footprint, boxes_[item])) return false;
        } else {
          // Undoes the encoding from BuildBuckets: -1 is circle 0, -2 is circle 1.
          const CircleObstacle& o = map_.circles[-item - 1];
          if (BoxOverlapsCircle(footprint, {o.x, o.z}, o.radius)) return false;
        }
      }
    }
  return true;
}

// Tests every obstacle in map order, boxes before circles, and returns the first hit, which need
// not be the nearest. A map with a problem is reported as out of bounds.
Blocker CollisionGrid::FindBoxBlocker(const OrientedBox& footprint) const {
  if (!problem_.empty()) return {BlockerKind::kOutOfBounds, -1};
  for (Vec2d c : Corners(footprint))
    if (BoundsDistance(c) < 0) return {BlockerKind::kOutOfBounds, -1};
  for (size_t i = 0; i < boxes_.size(); ++i)
    if (BoxesOverlap(footprint, boxes_[i])) return {BlockerKind::kBox, int(i)};
  for (size_t j = 0; j < map_.circles.size(); ++j) {
    const CircleObstacle& o = map_.circles[j];
    if (BoxOverlapsCircle(footprint, {o.x, o.z}, o.radius)) return {BlockerKind::kCircle, int(j)};
  }
  return {};
}

bool CollisionGrid::IsPoseFree(const CarPose& pose, const CarShape& car) const {
  return IsBoxFree(FootprintBox(RearAxleState(pose, car), car));
}

Blocker CollisionGrid::FindBlocker(const CarPose& pose, const CarShape& car) const {
  return FindBoxBlocker(FootprintBox(RearAxleState(pose, car), car));
}

float CollisionGrid::FindClearance(const CarPose& pose, const CarShape& car) const {
  if (!problem_.empty()) return 0.0f;
  OrientedBox body = BodyBox(RearAxleState(pose, car), car, 0.0);
  double best = std::numeric_limits<double>::infinity();
  for (Vec2d c : Corners(body)) best = std::min(best, BoundsDistance(c));
  if (best <= 0) return 0.0f;
  for (const OrientedBox& box : boxes_) best = std::min(best, BoxBoxDistance(body, box));
  for (const CircleObstacle& o : map_.circles)
    best = std::min(best, std::max(0.0, PointBoxDistance({o.x, o.z}, body) - o.radius));
  return float(best);
}

// Costs add up where zones overlap: touching zones of cost 3 and 5 gives 8, and touching none
// gives 0.
double CollisionGrid::SoftCost(const OrientedBox& footprint) const {
  double cost = 0;
  for (size_t i = 0; i < zones_.size(); ++i)
    if (BoxesOverlap(footprint, zones_[i])) cost += map_.softZones[i].cost;
  return cost;
}

}  // namespace planning
