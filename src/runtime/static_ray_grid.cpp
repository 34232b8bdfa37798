#include "runtime/static_ray_grid.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Bounds grow by this much (metres) before the segment test, so that rounding never drops a
// collider a ray grazes along its face.
constexpr float kPad = 1e-3f;

// The cell of a coordinate; beyond ±1,000 km (or not a number) the edge cells, so that the int
// stays in range whatever a pose holds.
int Cell(float v) {
  constexpr float kFar = 1e6f;
  if (!(v > -kFar)) v = -kFar;
  if (!(v < kFar)) v = kFar;
  return int(std::floor(v / StaticRayGrid::kCellSize));
}

}  // namespace

int StaticRayGrid::Add(const void* payload, Vec3 lo, Vec3 hi) {
  int id;
  if (!free_.empty()) {
    id = free_.back();
    free_.pop_back();
  } else {
    id = int(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[size_t(id)];
  e = {};
  e.payload = payload;
  e.lo = lo - Vec3(kPad);
  e.hi = hi + Vec3(kPad);
  Place(id);
  ++live_;
  return id;
}

void StaticRayGrid::Move(int id, Vec3 lo, Vec3 hi) {
  Unplace(id);
  Entry& e = entries_[size_t(id)];
  e.lo = lo - Vec3(kPad);
  e.hi = hi + Vec3(kPad);
  Place(id);
}

void StaticRayGrid::Remove(int id) {
  Unplace(id);
  entries_[size_t(id)].payload = nullptr;
  free_.push_back(id);
  --live_;
}

void StaticRayGrid::Place(int id) {
  Entry& e = entries_[size_t(id)];
  e.cellLo[0] = Cell(e.lo.x);
  e.cellLo[1] = Cell(e.lo.z);
  e.cellHi[0] = Cell(e.hi.x);
  e.cellHi[1] = Cell(e.hi.z);
  int64_t cells = (int64_t(e.cellHi[0]) - e.cellLo[0] + 1) * (int64_t(e.cellHi[1]) - e.cellLo[1] + 1);
  e.big = cells > kMaxCells;
  if (e.big) {
    big_.push_back(id);
    return;
  }
  for (int x = e.cellLo[0]; x <= e.cellHi[0]; ++x)
    for (int z = e.cellLo[1]; z <= e.cellHi[1]; ++z) cells_[Key(x, z)].push_back(id);
}

void StaticRayGrid::Unplace(int id) {
  const Entry& e = entries_[size_t(id)];
  if (e.big) {
    std::erase(big_, id);
    return;
  }
  for (int x = e.cellLo[0]; x <= e.cellHi[0]; ++x)
    for (int z = e.cellLo[1]; z <= e.cellHi[1]; ++z) {
      auto it = cells_.find(Key(x, z));
      if (it == cells_.end()) continue;
      std::erase(it->second, id);
      if (it->second.empty()) cells_.erase(it);
    }
}

// The segment's slab test against the (padded) bounds.
bool StaticRayGrid::Touches(const Entry& e) const {
  float t0 = 0, t1 = 1;
  for (int i = 0; i < 3; ++i) {
    float o = from_[i];
    if (!moves_[i]) {
      if (o < e.lo[i] || o > e.hi[i]) return false;
      continue;
    }
    float a = (e.lo[i] - o) * inverse_[i], b = (e.hi[i] - o) * inverse_[i];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  return true;
}

void StaticRayGrid::Begin(Vec3 from, Vec3 to) {
  candidates_.clear();
  from_ = from;
  Vec3 delta = to - from;
  for (int i = 0; i < 3; ++i) {
    moves_[i] = std::abs(delta[i]) >= 1e-12f;
    inverse_[i] = moves_[i] ? 1 / delta[i] : 0;
  }
  if (++stamp_ == 0) {  // the stamps went round: forget the old ones
    for (Entry& e : entries_) e.stamp = 0;
    stamp_ = 1;
  }
  for (int id : big_)
    if (Touches(entries_[size_t(id)])) candidates_.push_back(id);
  Vec3 lo = glm::min(from, to), hi = glm::max(from, to);
  int x0 = Cell(lo.x), x1 = Cell(hi.x), z0 = Cell(lo.z), z1 = Cell(hi.z);
  auto consider = [&](int id) {
    Entry& e = entries_[size_t(id)];
    if (e.stamp == stamp_) return;
    e.stamp = stamp_;
    if (Touches(e)) candidates_.push_back(id);
  };
  if ((int64_t(x1) - x0 + 1) * (int64_t(z1) - z0 + 1) > int64_t(cells_.size())) {
    // A ray longer than the grid is wide: every filled cell, rather than every cell it spans.
    for (auto& [key, ids] : cells_) {
      (void)key;
      for (int id : ids) consider(id);
    }
  } else {
    for (int x = x0; x <= x1; ++x)
      for (int z = z0; z <= z1; ++z) {
        auto it = cells_.find(Key(x, z));
        if (it == cells_.end()) continue;
        for (int id : it->second) consider(id);
      }
  }
  // In id order, whichever cells they came from.
  if (candidates_.size() > 1) std::sort(candidates_.begin(), candidates_.end());
}

}  // namespace engine
