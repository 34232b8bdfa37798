// Path planning on parking lots like the levels': 60 x 60 m, rows of bays with about sixty parked cars,
// a kerbside strip with parallel slots, and goals that need a nose-in, a tail-in or a parallel park.
// Each benchmark plans a fixed set of lots once per iteration and reports the median and the slowest
// plan of the set (median_ms, max_ms) beside the mean time per plan.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "planning/collision_grid.h"
#include "planning/path_planner.h"

namespace {

using planning::BoxObstacle;
using planning::CarPose;
using planning::CollisionGrid;
using planning::PathPlanner;
using planning::PlanningMap;
using planning::PlanRequest;

enum class Kind { kNoseIn, kTailIn, kParallel };

struct Scenario {
  PlanningMap map;
  PlanRequest request;
};

constexpr float kBayWidth = 2.7f;
constexpr float kHalfCarLength = 2.25f, kHalfCarWidth = 0.95f;
constexpr int kBaysPerRow = 16;
constexpr float kFirstBayX = -18.5f;
// Bay rows: centre z and the yaw a nose-in car has there (facing the wall or its back-to-back row).
constexpr struct {
  float z, noseInYaw;
} kRows[] = {{-26.5f, 180}, {-14.5f, 0}, {-9.5f, 180}, {2.5f, 0}, {7.5f, 180}, {19.5f, 0}};
constexpr float kParallelX = -28.6f;
constexpr float kSlotPitch = 7.4f;  // parallel slot length, bumper to bumper of its neighbours

// Lane points the car may start from: the west street, the east lane and the north lane.
const CarPose kStarts[] = {{-24, -27, 0}, {-24, 24, 180}, {26.5f, -26, 0}, {26.5f, 26, 180}, {0, 26.5f, 90}};

Scenario MakeLot(unsigned seed, Kind kind) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> jitter(-0.15f, 0.15f), yawJitter(-3, 3), unit(0, 1);
  Scenario s;
  s.map.bounds = {-30, -30, 30, 30};
  const int goalRow = int(rng() % 6), goalBay = 2 + int(rng() % (kBaysPerRow - 4));
  const int goalSlot = 1 + int(rng() % 5);
  for (int r = 0; r < 6; ++r)
    for (int b = 0; b < kBaysPerRow; ++b) {
      bool goal = kind != Kind::kParallel && r == goalRow && b == goalBay;
      if (goal || unit(rng) > 0.62f) continue;
      float x = kFirstBayX + b * kBayWidth + jitter(rng), z = kRows[r].z + jitter(rng);
      s.map.boxes.push_back({x, z, kHalfCarWidth, kHalfCarLength, yawJitter(rng), "parked car"});
    }
  // Kerbside: cars parallel to the west edge with one slot left free.
  for (int k = 0; k < 7; ++k) {
    if (kind == Kind::kParallel && k == goalSlot) continue;
    if (kind != Kind::kParallel && unit(rng) < 0.3f) continue;
    float z = -24 + k * kSlotPitch + jitter(rng);
    s.map.boxes.push_back({kParallelX, z, kHalfCarWidth, kHalfCarLength, yawJitter(rng), "kerbside car"});
  }
  // Lamp posts between the bay rows, planters at the row ends.
  for (float z : {-12.0f, 5.0f})
    for (float x : {-19.0f, 22.0f}) s.map.boxes.push_back({x, z, 0.6f, 2.2f, 0, "planter"});
  for (float x : {-6.0f, 6.0f, 16.0f}) s.map.circles.push_back({x, -12.0f, 0.3f, "lamp post"});

  s.request.car = {4.5f, 1.9f, 2.7f, 5.0f, 0.2f};
  s.request.start = kStarts[rng() % 5];
  s.request.goal.positionTolerance = 0.3f;
  s.request.goal.headingTolerance = 5;
  if (kind == Kind::kParallel) {
    s.request.car.margin = 0.15f;
    s.request.goal.pose = {kParallelX + 0.1f, -24 + goalSlot * kSlotPitch, 0};
    s.request.goal.eitherHeading = true;
  } else {
    float yaw = kRows[goalRow].noseInYaw + (kind == Kind::kTailIn ? 180.0f : 0.0f);
    s.request.goal.pose = {kFirstBayX + goalBay * kBayWidth, kRows[goalRow].z, yaw};
  }
  return s;
}

struct Lots {
  std::vector<Scenario> scenarios;
  std::vector<CollisionGrid> grids;
};

const Lots& LotsOf(Kind kind) {
  static Lots lots[3];
  Lots& l = lots[int(kind)];
  if (l.scenarios.empty()) {
    for (unsigned seed = 1; seed <= 24; ++seed) l.scenarios.push_back(MakeLot(seed * 7919u + unsigned(kind), kind));
    for (const Scenario& s : l.scenarios) l.grids.emplace_back(s.map);
  }
  return l;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Plans every lot of the set once per iteration; counters give the spread over the lots, taking each
// lot's fastest run so noise from other processes does not show as a slow plan.
void PlanSet(benchmark::State& state, Kind kind, bool buildGrid) {
  const Lots& lots = LotsOf(kind);
  std::vector<double> fastest(lots.scenarios.size(), 1e300);
  int found = 0, expansions = 0;
  PathPlanner planner;
  for (auto _ : state) {
    found = 0;
    expansions = 0;
    for (size_t i = 0; i < lots.scenarios.size(); ++i) {
      auto t0 = std::chrono::steady_clock::now();
      planning::PlanResult r;
      if (buildGrid) {
        CollisionGrid grid(lots.scenarios[i].map);
        r = planner.Plan(grid, lots.scenarios[i].request);
      } else {
        r = planner.Plan(lots.grids[i], lots.scenarios[i].request);
      }
      fastest[i] = std::min(fastest[i], Milliseconds(std::chrono::steady_clock::now() - t0));
      found += r.ok() ? 1 : 0;
      expansions += r.stats.expansions;
      benchmark::DoNotOptimize(r);
    }
  }
  std::vector<double> sorted = fastest;
  std::sort(sorted.begin(), sorted.end());
  state.counters["median_ms"] = sorted[sorted.size() / 2];
  state.counters["max_ms"] = sorted.back();
  state.counters["found"] = found;
  state.counters["plans"] = double(lots.scenarios.size());
  state.counters["expansions"] = double(expansions) / double(lots.scenarios.size());
  state.SetItemsProcessed(state.iterations() * int64_t(lots.scenarios.size()));
}

void BM_PlanNoseIn(benchmark::State& state) { PlanSet(state, Kind::kNoseIn, false); }
void BM_PlanTailIn(benchmark::State& state) { PlanSet(state, Kind::kTailIn, false); }
void BM_PlanParallel(benchmark::State& state) { PlanSet(state, Kind::kParallel, false); }
// What the level checker pays per level: the grid is built from the level, then one plan.
void BM_BuildGridAndPlanTailIn(benchmark::State& state) { PlanSet(state, Kind::kTailIn, true); }
BENCHMARK(BM_PlanNoseIn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanTailIn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanParallel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildGridAndPlanTailIn)->Unit(benchmark::kMillisecond);

void BM_BuildCollisionGrid(benchmark::State& state) {
  const Scenario& s = LotsOf(Kind::kTailIn).scenarios.front();
  for (auto _ : state) {
    CollisionGrid grid(s.map);
    benchmark::DoNotOptimize(grid);
  }
}
BENCHMARK(BM_BuildCollisionGrid)->Unit(benchmark::kMillisecond);

}  // namespace
