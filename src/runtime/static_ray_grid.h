// The static colliders as rays see them: boxes round each one on a grid of ground cells, so that a
// ray (a wheel's, a sensor's) meets only the few colliders in the cells it crosses instead of
// walking the physics broadphase, whose upper nodes a level's ground makes as big as the level.
// Colliders too big for the grid (the ground, a long wall) sit in a list every ray looks at.
// Plain data: it knows bounds and payloads, nothing of the physics engine.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/math.h"

namespace engine {

class StaticRayGrid {
 public:
  // Ground cells: metres per side, and how many cells a collider may cover before it goes to the
  // list of big ones.
  static constexpr float kCellSize = 4.0f;
  static constexpr int kMaxCells = 64;

  // Adds a collider by its world bounds; the id it returns names it from then on.
  int Add(const void* payload, Vec3 lo, Vec3 hi);
  void Move(int id, Vec3 lo, Vec3 hi);
  void Remove(int id);
  size_t size() const { return live_; }

  // Calls visit(payload) once for every collider whose bounds the segment from→to may touch (a
  // box touched exactly at its edge included), in the order of their ids.
  template <class Visit>
  void Query(Vec3 from, Vec3 to, Visit&& visit) {
    Begin(from, to);
    for (int id : candidates_) visit(entries_[size_t(id)].payload);
  }

 private:
  struct Entry {
    const void* payload = nullptr;  // null: a free slot
    Vec3 lo{0}, hi{0};
    int cellLo[2] = {0, 0}, cellHi[2] = {0, 0};
    bool big = false;
    uint32_t stamp = 0;  // the query that last listed it
  };
  static int64_t Key(int x, int z) { return (int64_t(x) << 32) ^ int64_t(uint32_t(z)); }
  void Place(int id);
  void Unplace(int id);
  // Fills candidates_ for the segment.
  void Begin(Vec3 from, Vec3 to);
  bool Touches(const Entry& e) const;

  std::vector<Entry> entries_;
  std::vector<int> free_;
  std::vector<int> big_;
  std::unordered_map<int64_t, std::vector<int>> cells_;
  std::vector<int> candidates_;
  size_t live_ = 0;
  uint32_t stamp_ = 0;
  // The segment of the query: its start, and per axis whether it moves along it and 1 / its move.
  Vec3 from_{0}, inverse_{0};
  bool moves_[3] = {false, false, false};
};

}  // namespace engine
