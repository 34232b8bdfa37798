// One direction of the planner's search: hybrid A* over (x, z, heading) from root states towards target
// states, on a lattice that keeps the cheapest state per cell, with arc primitives at full, partial and
// no steering, forwards and backwards, and Reeds–Shepp end curves tried on the way.
//
// `PathPlanner` runs two of these, start to goal and goal to start, and takes whichever finds a drive
// first; on its own it is an internal part of the planner.
#pragma once

#include <cstdint>
#include <vector>

#include "planning/goal_distance_field.h"
#include "planning/motion_checker.h"
#include "planning/path_planner.h"
#include "planning/reeds_shepp.h"

namespace planning {

struct SearchProblem {
  const MotionChecker* checker = nullptr;  // must outlive the search's use
  PlannerOptions options;
  std::vector<PlanarState> roots;    // rear-axle states the search grows from
  std::vector<PlanarState> targets;  // rear-axle states an end curve may join
  const PlanGoal* arrival = nullptr;  // when set, reaching any pose within this goal also ends the search
  bool backwards = false;  // the roots are where the drive ends: the drive replays the search backwards
};

class HybridSearch {
 public:
  enum class Progress { kRunning, kFound, kExhausted };

  // Prepares a search; false when the grid distance shows that no root can reach any target.
  bool Begin(const SearchProblem& problem);
  // Expands at most `expansions` more states.
  Progress Run(int expansions);
  // The drive found, in driving order (only after Run returned kFound).
  PlannedPath Path() const;
  const PlanStats& stats() const { return stats_; }

 private:
  struct Primitive {
    double curvature = 0;
    int direction = 1;  // in search order
    double steer = 0;   // -1..1 of full steering
  };
  struct Node {
    PlanarState state;
    float g = 0;
    float h = 0;               // the grid distance only until `curveChecked`
    int32_t parent = -1;
    int16_t primitive = -1;    // how the node was reached; -1 for a root
    bool curveChecked = false; // h includes the Reeds–Shepp length
  };
  struct HeapItem {
    float f;
    int32_t node;
    bool operator>(const HeapItem& o) const { return f > o.f || (f == o.f && node > o.node); }
  };

  void SetUpLattice();
  int64_t Key(const PlanarState& s) const;
  double GridHeuristic(const PlanarState& s) const;
  double CurveHeuristic(const PlanarState& s) const;
  double DriveFactor(int searchDirection, double steer) const;
  double StepCost(const Node& parent, int primitive) const;
  double CurveCost(const Node& from, const ReedsSheppPath& curve) const;
  bool TryEndCurve(int nodeIndex);  // true when the search may stop
  void Expand(int nodeIndex, int64_t key);
  bool Offer(int nodeIndex, const ReedsSheppPath* curve, double cost, double soft);

  SearchProblem p_;
  double radius_ = 1;
  std::vector<Primitive> primitives_;
  GoalDistanceField field_;
  std::vector<ReedsSheppPath> words_;  // end-curve candidates of the current attempt
  std::vector<std::pair<double, int>> order_;  // their costs and indices, cheapest first

  std::vector<Node> nodes_;
  std::vector<HeapItem> heap_;
  std::vector<uint32_t> stamp_;  // 2 * generation: seen in this search; 2 * generation + 1: expanded
  std::vector<float> best_;      // cheapest cost seen per lattice cell (valid when stamped)
  uint32_t generation_ = 0;
  double originX_ = 0, originZ_ = 0, cell_ = 0.5;
  int nx_ = 0, nz_ = 0, bins_ = 72;

  PlanStats stats_;
  bool done_ = false;
  double goalCost_ = 0;
  int goalNode_ = -1;
  ReedsSheppPath goalCurve_;
};

}  // namespace planning
