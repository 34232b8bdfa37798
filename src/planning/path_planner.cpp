/*
 * Plans a drive by checking the request, picking free goal states and running two searches in
 * turns, one from each end. Plan rejects bad input first, since the searches divide by several
 * options, then handles a blocked start, a blocked goal and a start already within the goal. After
 * that the searches share one expansion budget, and the first to find a drive supplies the path.
 * Their working memory stays in scratch_ between plans, so one planner must not run two plans at
 * once.
 */
#include "planning/path_planner.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "planning/hybrid_search.h"
#include "planning/motion_checker.h"

namespace planning {

// Angles are compared after wrapping: yaw 10 against a goal of 350 differs by -340, which wraps to
// 20 degrees. With eitherHeading, 185 against 0 gives -175, and half a turn more leaves 5. The
// small extras absorb rounding for poses right on the edge of the tolerance.
bool WithinGoal(const CarPose& pose, const PlanGoal& goal) {
  if (std::hypot(pose.x - goal.pose.x, pose.z - goal.pose.z) > goal.positionTolerance + 1e-4) return false;
  double tolerance = DegToRad(goal.headingTolerance) + 1e-6;
  double diff = WrapAngle(DegToRad(double(pose.yaw) - goal.pose.yaw));
  if (std::abs(diff) <= tolerance) return true;
  return goal.eitherHeading && std::abs(WrapAngle(diff + kPi)) <= tolerance;
}

const char* PlanStatusName(PlanStatus status) {
  switch (status) {
    case PlanStatus::kFound:
      return "found";
    case PlanStatus::kInvalidRequest:
      return "invalid request";
    case PlanStatus::kStartBlocked:
      return "start blocked";
    case PlanStatus::kGoalBlocked:
      return "goal blocked";
    case PlanStatus::kNoPath:
      return "no path";
    case PlanStatus::kBudgetExhausted:
      return "search budget exhausted";
  }
  // Reached only by a value outside the enumerators above.
  return "unknown";
}

namespace {

// Expansions each search gets before the other one's turn.
constexpr int kTurn = 128;

// Returns an empty string when the options are usable. The isfinite tests also turn away NaN and
// infinity.
std::string OptionsProblem(const PlannerOptions& o) {
  auto positive = [](float v) { return std::isfinite(v) && v > 0; };
  auto nonNegative = [](float v) { return std::isfinite(v) && v >= 0; };
  if (!positive(o.cellSize) || !positive(o.stepLength) || !positive(o.collisionStep) ||
      !positive(o.outputSpacing) || !positive(o.distanceFieldCell) || !positive(o.analyticSpacing))
    return "planner sizes and steps must be positive";
  // An odd count gives steering samples that include straight ahead and full lock on both sides.
  if (o.headingBins < 8 || o.steerSamples < 3 || o.steerSamples % 2 == 0 || o.maxExpansions < 1 ||
      o.analyticCandidates < 1)
    return "planner counts out of range";
  // With these limits a metre driven never costs less than 1, so the heuristics, which are in
  // metres, share a scale with the cost.
  if (!nonNegative(o.switchPenalty) || !nonNegative(o.steerPenalty) || !nonNegative(o.steerChangePenalty) ||
      !(std::isfinite(o.reversePenalty) && o.reversePenalty >= 1) ||
      !(std::isfinite(o.heuristicWeight) && o.heuristicWeight >= 1))
    return "planner costs out of range";
  return {};
}

// Free rear-axle states to end at: for each allowed heading the exact goal if it is free, otherwise the
// nearest free pose found spread over the tolerance.
std::vector<PlanarState> GoalTargets(const MotionChecker& checker, const PlanGoal& goal) {
  std::vector<PlanarState> targets;
  std::vector<double> yaws{goal.pose.yaw};
  if (goal.eitherHeading) yaws.push_back(goal.pose.yaw + 180.0);
  // A tolerance of zero skips both rings below and leaves just the exact pose to try.
  double tol = std::max(0.0f, goal.positionTolerance), tolYaw = std::max(0.0f, goal.headingTolerance);
  for (double yaw : yaws) {
    // Order matters, as the first free pose wins: the exact goal, then eight points at half the
    // tolerance, then eight at the full one, each with three headings, up to 49 tries.
    std::vector<CarPose> tries{{goal.pose.x, goal.pose.z, float(yaw)}};
    for (double r : {0.5 * tol, tol}) {
      if (r <= 0) continue;
      for (int k = 0; k < 8; ++k) {
        double a = k * kPi / 4;
        for (double dy : {0.0, -0.5 * tolYaw, 0.5 * tolYaw})
          tries.push_back({float(goal.pose.x + r * std::cos(a)), float(goal.pose.z + r * std::sin(a)),
                           float(yaw + dy)});
      }
    }
    for (const CarPose& pose : tries) {
      if (!WithinGoal(pose, goal)) continue;
      PlanarState rear = RearAxleState(pose, checker.car());
      if (!checker.PoseFree(rear)) continue;
      targets.push_back(rear);
      // One target per heading is enough, so there are at most two.
      break;
    }
  }
  return targets;
}

PlanStats Sum(const PlanStats& a, const PlanStats& b) {
  return {a.expansions + b.expansions, a.nodes + b.nodes, a.analyticAttempts + b.analyticAttempts};
}

}  // namespace

// Both searches keep their lattice arrays here, so a later plan with the same lattice size need
// not allocate them again.
struct PathPlanner::Scratch {
  HybridSearch forward, backward;
};

PathPlanner::PathPlanner() : scratch_(std::make_unique<Scratch>()) {}
// Defaulted here, where Scratch is a complete type, as destroying it through the smart pointer
// requires.
PathPlanner::~PathPlanner() = default;
PathPlanner::PathPlanner(PathPlanner&&) noexcept = default;
PathPlanner& PathPlanner::operator=(PathPlanner&&) noexcept = default;

// Sets up fresh search memory on each call; a caller that plans often does better to keep a
// PathPlanner.
PlanResult PlanPath(const CollisionGrid& grid, const PlanRequest& request) {
  PathPlanner planner;
  return planner.Plan(grid, request);
}

PlanResult PathPlanner::Plan(const CollisionGrid& grid, const PlanRequest& request) {
  PlanResult out;
  // Returns a copy of `out`, so stats set before the call are part of the failure result.
  auto fail = [&](PlanStatus status, std::string reason, Blocker blocker = {}) {
    out.status = status;
    out.reason = std::move(reason);
    out.blocker = blocker;
    return out;
  };
  const CarShape& car = request.car;
  const PlannerOptions& options = request.options;
  if (std::string p = CarShapeProblem(car); !p.empty()) return fail(PlanStatus::kInvalidRequest, p);
  if (!grid.problem().empty()) return fail(PlanStatus::kInvalidRequest, "map: " + grid.problem());
  if (std::string p = OptionsProblem(options); !p.empty()) return fail(PlanStatus::kInvalidRequest, p);

  // The searches keep a pointer to this local checker, so their paths have to be taken before Plan
  // returns; the next Begin replaces the pointer.
  MotionChecker checker(grid, car, options.collisionStep);
  PlanarState start = RearAxleState(request.start, car);
  if (!checker.PoseFree(start)) {
    Blocker b = grid.FindBlocker(request.start, car);
    return fail(PlanStatus::kStartBlocked, "start blocked by " + DescribeBlocker(b, grid.map()), b);
  }
  std::vector<PlanarState> targets = GoalTargets(checker, request.goal);
  if (targets.empty()) {
    // Names what blocks the exact goal pose, although the poses around it within the tolerance
    // were tried too.
    Blocker b = grid.FindBlocker(request.goal.pose, car);
    return fail(PlanStatus::kGoalBlocked, "goal blocked by " + DescribeBlocker(b, grid.map()), b);
  }
  // Tested after the blocked checks, so a blocked start fails even when it already lies within the
  // goal.
  if (WithinGoal(request.start, request.goal)) {
    PathPoint here{request.start.x, request.start.z, request.start.yaw};
    out.path.points.push_back(here);
    RebuildSegments(out.path);
    out.status = PlanStatus::kFound;
    return out;
  }

  // Start to goal, and goal back to start replayed in reverse: a tight spot is best searched from
  // inside, with the end curve landing in the open.
  SearchProblem there{&checker, options, {start}, targets, &request.goal, false};
  // No arrival goal here: the drive has to begin at the exact start state, so only an end curve
  // onto it can finish this search.
  SearchProblem back{&checker, options, targets, {start}, nullptr, true};
  HybridSearch* searches[2] = {&scratch_->forward, &scratch_->backward};
  const SearchProblem* problems[2] = {&there, &back};
  // The grid distance is symmetric: if the forward search cannot start, neither direction can.
  if (!searches[0]->Begin(there))
    return fail(PlanStatus::kNoPath, "no passage wide enough for the car joins the start to the goal");
  // The backward search is set up only when its first turn comes: easy drives end before it.
  bool begun[2] = {true, false};
  bool running[2] = {true, true};

  // Until its Begin has run, the backward search may still hold the counts of an earlier plan, so
  // they are left out.
  auto stats = [&] {
    return begun[1] ? Sum(searches[0]->stats(), searches[1]->stats()) : searches[0]->stats();
  };
  while (running[0] || running[1]) {
    for (int i = 0; i < 2; ++i) {
      if (!running[i]) continue;
      if (!begun[i]) {
        begun[i] = true;
        if (!searches[i]->Begin(*problems[i])) {
          running[i] = false;
          continue;
        }
      }
      // Both searches draw on one budget: with 200 expansions the forward search gets 128 and the
      // backward one the remaining 72.
      int left = options.maxExpansions - stats().expansions;
      if (left <= 0) break;
      HybridSearch::Progress progress = searches[i]->Run(std::min(kTurn, left));
      if (progress == HybridSearch::Progress::kFound) {
        out.status = PlanStatus::kFound;
        out.path = searches[i]->Path();
        out.stats = stats();
        return out;
      }
      // One search running dry does not end the plan; the other goes on alone.
      if (progress == HybridSearch::Progress::kExhausted) running[i] = false;
    }
    // Checked before the loop condition, so a spent budget is reported as such even if both
    // searches ran dry in the same round.
    if (stats().expansions >= options.maxExpansions) {
      out.stats = stats();
      return fail(PlanStatus::kBudgetExhausted,
                  "no path within the search budget of " + std::to_string(options.maxExpansions) + " expansions");
    }
  }
  // Has to be set before the message below, which reads the count from it.
  out.stats = stats();
  return fail(PlanStatus::kNoPath,
              "no path: every reachable pose was tried (" + std::to_string(out.stats.expansions) + " expansions)");
}

}  // namespace planning
