// Plans a drive for a car-like vehicle that goes forwards and backwards: hybrid A* over (x, z, heading)
// with arc motion primitives, guided by the larger of the Reeds–Shepp length and an obstacle-aware
// grid distance, and finished by collision-checked Reeds–Shepp curves. Two searches take turns, start
// to goal and goal to start (replayed in reverse), and the first to find a drive wins: parking spots
// are tight and are searched best from inside.
//
//   CollisionGrid grid(map);                 // once per level
//   PathPlanner planner;                     // keeps its buffers between plans; one per thread
//   PlanResult r = planner.Plan(grid, {car, start, goal});
//   if (!r.ok()) log(r.reason);              // "start blocked by box 3 'kerb'", ...
//
// The search is deterministic: its budget counts expansions, not time. Every pose the result drives
// through keeps the car's footprint (body plus margin) clear of obstacles and inside the bounds, and
// every arc has at least the car's minimum turning radius.
#pragma once

#include <memory>
#include <string>

#include "planning/car_shape.h"
#include "planning/collision_grid.h"
#include "planning/planned_path.h"

namespace planning {

// Parking spots are touched rather than entered exactly: any footprint centre within
// `positionTolerance` of the goal's and yaw within `headingTolerance` of it (or of the reverse yaw when
// `eitherHeading`) counts as arrived.
struct PlanGoal {
  CarPose pose;
  float positionTolerance = 0.3f;  // m
  float headingTolerance = 5.0f;   // degrees
  bool eitherHeading = false;      // parked nose-in or tail-in
};

bool WithinGoal(const CarPose& pose, const PlanGoal& goal);

struct PlannerOptions {
  float cellSize = 0.5f;             // search lattice in x and z, m
  int headingBins = 72;              // search lattice in heading
  float stepLength = 1.0f;           // length of one motion primitive, m
  int steerSamples = 3;              // steering values from full one way to full the other (odd, >= 3)
  float reversePenalty = 1.5f;       // reverse metres cost this many forward metres
  float switchPenalty = 4.0f;        // cost of each change between forward and reverse, m
  float steerPenalty = 0.1f;         // extra cost per metre driven at full steering
  float steerChangePenalty = 0.3f;   // cost of swinging the steering from straight to full, m
  float heuristicWeight = 1.5f;      // above 1 trades path quality for search speed
  int maxExpansions = 30000;         // search budget, both searches together (a failing plan takes about half a second)
  float collisionStep = 0.1f;        // spacing of collision checks along motions, m
  float outputSpacing = 0.25f;       // spacing of the returned poses, m
  float distanceFieldCell = 0.4f;    // cell of the grid-distance heuristic, m
  float analyticSpacing = 4.0f;      // the end curve is tried every (heuristic / this) expansions
  int analyticCandidates = 6;        // Reeds–Shepp words tried per attempt, cheapest first
};

struct PlanRequest {
  CarShape car;
  CarPose start;
  PlanGoal goal;
  PlannerOptions options;
};

enum class PlanStatus {
  kFound,
  kInvalidRequest,   // bad car shape, map or options
  kStartBlocked,     // the start footprint overlaps an obstacle or leaves the bounds
  kGoalBlocked,      // no pose within the goal tolerance is free
  kNoPath,           // the search ran out of poses to try: the goal cannot be reached
  kBudgetExhausted,  // no path within maxExpansions
};

const char* PlanStatusName(PlanStatus status);

struct PlanStats {
  int expansions = 0;
  int nodes = 0;
  int analyticAttempts = 0;
};

struct PlanResult {
  PlanStatus status = PlanStatus::kInvalidRequest;
  std::string reason;  // one line for logs and the level checker; empty when found
  Blocker blocker;     // what blocks the start or the goal
  PlannedPath path;    // starts at the start pose, ends within the goal tolerance
  PlanStats stats;

  bool ok() const { return status == PlanStatus::kFound; }
};

class PathPlanner {
 public:
  PathPlanner();
  ~PathPlanner();
  PathPlanner(PathPlanner&&) noexcept;
  PathPlanner& operator=(PathPlanner&&) noexcept;

  PlanResult Plan(const CollisionGrid& grid, const PlanRequest& request);

 private:
  struct Scratch;
  std::unique_ptr<Scratch> scratch_;
};

// One plan with a throw-away planner.
PlanResult PlanPath(const CollisionGrid& grid, const PlanRequest& request);

}  // namespace planning
