/*
 * Grows a tree of car states from the roots along short arcs, keeping the cheapest state per
 * lattice cell, until a state or an end curve joins the goal. Begin builds the primitives,
 * distance field and lattice and queues the roots. Run then pops the cheapest node, tries an end
 * curve from it now and again, and otherwise lets Expand add its neighbours. Offer keeps the best
 * drive so far, which Path turns into pieces once Run has returned kFound. nodes_ grows during a
 * search, so nodes are linked by index, not by reference.
 */
#include "planning/hybrid_search.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace planning {

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
// Heading bins count too. stamp_ and best_ take 8 bytes per cell together, so about 128 MB at this
// size.
constexpr size_t kMaxLatticeCells = 16'000'000;

// Same -1..1 scale as Primitive::steer, so CurveCost can charge the change from an arc to a curve.
double SegmentSteer(RsSegment s) { return s == RsSegment::kLeft ? 1.0 : s == RsSegment::kRight ? -1.0 : 0.0; }
}  // namespace

// The problem is copied, but its checker and arrival stay pointers and must live until the last
// Run or Path call.
bool HybridSearch::Begin(const SearchProblem& problem) {
  p_ = problem;
  const CarShape& car = p_.checker->car();
  radius_ = car.minTurningRadius;
  stats_ = {};
  done_ = false;
  goalCost_ = kInf;
  goalNode_ = -1;
  nodes_.clear();
  heap_.clear();

  primitives_.clear();
  // steerSamples has to be odd and at least 3: 5 gives half = 2, steers -1, -0.5, 0, 0.5, 1 and,
  // with both directions, ten primitives. A value of 1 would make the division below 0 / 0.
  int half = p_.options.steerSamples / 2;
  for (int direction : {1, -1})
    for (int i = -half; i <= half; ++i) {
      double steer = double(i) / half;
      primitives_.push_back({steer / radius_, direction, steer});
    }

  std::vector<Vec2d> seeds;
  for (const PlanarState& t : p_.targets) seeds.push_back({t.x, t.z});
  field_.Build(p_.checker->grid(), car, seeds, p_.options.distanceFieldCell);

  SetUpLattice();
  // Comes after SetUpLattice, which may set generation_ back to 0. Raising it makes old stamps
  // stale without clearing the arrays: the first search stamps 2 and 3, the next 4 and 5, and 0
  // never counts as seen.
  ++generation_;
  auto greater = std::greater<HeapItem>();
  for (const PlanarState& root : p_.roots) {
    double h = GridHeuristic(root);
    int64_t key = Key(root);
    // Key's -1 has to be caught before it is used as an index.
    if (!std::isfinite(h) || key < 0) continue;
    stamp_[key] = 2 * generation_;
    best_[key] = 0;
    int32_t index = int32_t(nodes_.size());
    nodes_.push_back({root, 0.0f, float(h), -1, -1, false});
    heap_.push_back({float(p_.options.heuristicWeight * h), index});
    std::push_heap(heap_.begin(), heap_.end(), greater);
  }
  return !heap_.empty();
}

void HybridSearch::SetUpLattice() {
  const PlanningBounds& b = p_.checker->grid().map().bounds;
  double w = double(b.maxX) - b.minX, h = double(b.maxZ) - b.minZ;
  bins_ = p_.options.headingBins;
  // However large the map, the lattice stays within kMaxLatticeCells.
  cell_ = std::max<double>(p_.options.cellSize, std::sqrt(w * h * bins_ / double(kMaxLatticeCells)));
  originX_ = b.minX;
  originZ_ = b.minZ;
  nx_ = std::max(1, int(std::ceil(w / cell_)));
  nz_ = std::max(1, int(std::ceil(h / cell_)));
  size_t size = size_t(nx_) * nz_ * bins_;
  // An equal size keeps the arrays even for another map, because old stamps are stale whatever
  // cells they stood for.
  if (stamp_.size() != size) {
    stamp_.assign(size, 0);
    best_.assign(size, 0.0f);
    generation_ = 0;
  }
}

// Cell index of a state, or -1 outside the bounds. Any heading works: -90 degrees is turn -0.25,
// floor makes it 0.75, and with 72 bins that is bin 54.
int64_t HybridSearch::Key(const PlanarState& s) const {
  int ix = int(std::floor((s.x - originX_) / cell_));
  int iz = int(std::floor((s.z - originZ_) / cell_));
  if (ix < 0 || iz < 0 || ix >= nx_ || iz >= nz_) return -1;
  double turn = s.heading / (2 * kPi);
  turn -= std::floor(turn);
  // A tiny negative heading can round to a turn of exactly 1.0, which would spill into the next
  // cell's bins.
  int ih = std::min(bins_ - 1, int(turn * bins_));
  return (int64_t(iz) * nx_ + ix) * bins_ + ih;
}

// The heuristic is the larger of the grid distance and the Reeds–Shepp length, less the goal's slack.
// The grid distance is cheap and known at once; the curve length is added when the node is taken from
// the queue (nodes that never are cost nothing), and the node goes back if that raised its priority.
double HybridSearch::GridHeuristic(const PlanarState& s) const {
  double grid = field_.DistanceAt({s.x, s.z});
  if (!std::isfinite(grid)) return kInf;
  // With an arrival goal the drive may stop short of the target, so 10 m with a tolerance of 0.5 m
  // counts as 9.5 m.
  double slack = p_.arrival ? p_.arrival->positionTolerance : 0.0;
  return std::max(0.0, grid - slack);
}

// Knows the turning radius but no obstacles, the reverse of the grid distance, so neither can
// replace the other.
double HybridSearch::CurveHeuristic(const PlanarState& s) const {
  double curve = kInf;
  for (const PlanarState& t : p_.targets) curve = std::min(curve, ReedsSheppDistance(s, t, radius_));
  double slack = p_.arrival ? p_.arrival->positionTolerance : 0.0;
  return std::max(0.0, curve - slack);
}

// Cost per metre of a move; the drive runs backwards-search moves the other way.
double HybridSearch::DriveFactor(int searchDirection, double steer) const {
  // In a backwards search a forward primitive is driven in reverse, so that is the one that pays
  // reversePenalty.
  int drive = p_.backwards ? -searchDirection : searchDirection;
  return (drive < 0 ? p_.options.reversePenalty : 1.0) + p_.options.steerPenalty * std::abs(steer);
}

double HybridSearch::StepCost(const Node& parent, int index) const {
  const Primitive& prim = primitives_[index];
  double cost = p_.options.stepLength * DriveFactor(prim.direction, prim.steer);
  // A root has no move before it and pays for no change. Going from full left forwards to full
  // right backwards costs one switchPenalty plus 2 * steerChangePenalty.
  if (parent.primitive >= 0) {
    const Primitive& before = primitives_[parent.primitive];
    if (before.direction != prim.direction) cost += p_.options.switchPenalty;
    cost += p_.options.steerChangePenalty * std::abs(prim.steer - before.steer);
  }
  return cost;
}

// Prices a curve with the same terms as StepCost, including the join to the node's last arc. Soft
// zones are left out; TryEndCurve adds them for a curve it accepts.
double HybridSearch::CurveCost(const Node& from, const ReedsSheppPath& curve) const {
  double cost = 0;
  // Direction 0 marks a root: no switch is charged, while steering is counted from straight ahead.
  int direction = from.primitive >= 0 ? primitives_[from.primitive].direction : 0;
  double steer = from.primitive >= 0 ? primitives_[from.primitive].steer : 0.0;
  for (int i = 0; i < curve.count; ++i) {
    double len = curve.lengths[i];
    if (len == 0) continue;
    int dir = len < 0 ? -1 : 1;
    double s = SegmentSteer(curve.types[i]);
    cost += std::abs(len) * DriveFactor(dir, s);
    if (direction != 0 && dir != direction) cost += p_.options.switchPenalty;
    cost += p_.options.steerChangePenalty * std::abs(s - steer);
    direction = dir;
    steer = s;
  }
  return cost;
}

// Only real expansions use the budget; stale and re-queued entries are free. After kRunning the
// next call carries on with the same queue.
HybridSearch::Progress HybridSearch::Run(int expansions) {
  if (done_) return goalNode_ >= 0 ? Progress::kFound : Progress::kExhausted;
  auto greater = std::greater<HeapItem>();
  for (int budget = expansions; budget > 0;) {
    if (heap_.empty()) {
      done_ = true;
      return goalNode_ >= 0 ? Progress::kFound : Progress::kExhausted;
    }
    std::pop_heap(heap_.begin(), heap_.end(), greater);
    HeapItem item = heap_.back();
    heap_.pop_back();
    if (item.f >= goalCost_) {  // nothing left can beat the drive in hand
      done_ = true;
      return Progress::kFound;
    }
    Node& node = nodes_[item.node];
    int64_t key = Key(node.state);
    // The heap cannot lower an entry, so a cheaper route adds a new node and the older one is
    // dropped here. best_ holds the same float as its node's g, so the current best passes.
    if (stamp_[key] == 2 * generation_ + 1 || node.g > best_[key]) continue;  // expanded, or superseded
    if (!node.curveChecked) {
      node.curveChecked = true;
      node.h = float(std::max<double>(node.h, CurveHeuristic(node.state)));
      float f = float(node.g + p_.options.heuristicWeight * node.h);
      // A node popped at 10 and raised to 12 goes back if the next entry is at 11, but is expanded
      // now if that is at 13. curveChecked limits this to once per node.
      if (f > item.f && !heap_.empty() && f > heap_.front().f) {
        heap_.push_back({f, item.node});
        std::push_heap(heap_.begin(), heap_.end(), greater);
        continue;
      }
    }
    stamp_[key] = 2 * generation_ + 1;
    ++stats_.expansions;
    --budget;

    // Attempts get denser near the goal: with h = 12 and a spacing of 3, every fourth expansion
    // tries a curve. Roots always try.
    int interval = std::max(1, int(node.h / p_.options.analyticSpacing));
    if ((stats_.expansions % interval == 0 || node.parent < 0) && TryEndCurve(item.node)) {
      done_ = true;
      return Progress::kFound;
    }
    // Expand may reallocate nodes_, so `node` must not be used after this call.
    Expand(item.node, key);
    if (done_) return Progress::kFound;
  }
  return Progress::kRunning;
}

void HybridSearch::Expand(int nodeIndex, int64_t key) {
  auto greater = std::greater<HeapItem>();
  const PlannerOptions& o = p_.options;
  const MotionChecker& checker = *p_.checker;
  const Node node = nodes_[nodeIndex];  // a copy: nodes_ grows below
  for (int pi = 0; pi < int(primitives_.size()); ++pi) {
    const Primitive& prim = primitives_[pi];
    double distance = prim.direction * o.stepLength;
    PlanarState next = Advance(node.state, distance, prim.curvature);
    int64_t nextKey = Key(next);
    if (nextKey < 0 || nextKey == key || stamp_[nextKey] == 2 * generation_ + 1) continue;
    bool seen = stamp_[nextKey] == 2 * generation_;
    double g = node.g + StepCost(node, pi);
    // Costs are compared before the dearer collision check, and again below once the soft cost is
    // in.
    if (seen && best_[nextKey] <= g) continue;
    if (!checker.ArcFree(node.state, distance, prim.curvature)) continue;
    double soft = checker.SoftCostAlong(node.state, distance, prim.curvature);
    g += soft;
    if (seen && best_[nextKey] <= g) continue;
    double h = GridHeuristic(next);
    if (!std::isfinite(h)) continue;
    // The cell is claimed only after every test has passed, so a blocked move cannot shut out a
    // later free one.
    stamp_[nextKey] = 2 * generation_;
    best_[nextKey] = float(g);
    int32_t index = int32_t(nodes_.size());
    nodes_.push_back({next, float(g), float(h), nodeIndex, int16_t(pi), false});
    ++stats_.nodes;
    if (p_.arrival && WithinGoal(CarPoseFromRearAxle(next, checker.car()), *p_.arrival)) {
      if (Offer(index, nullptr, g, soft)) {
        done_ = true;
        return;
      }
      continue;
    }
    heap_.push_back({float(g + o.heuristicWeight * h), index});
    std::push_heap(heap_.begin(), heap_.end(), greater);
  }
}

bool HybridSearch::TryEndCurve(int nodeIndex) {
  ++stats_.analyticAttempts;
  const Node node = nodes_[nodeIndex];
  const MotionChecker& checker = *p_.checker;
  words_.clear();
  order_.clear();
  for (const PlanarState& t : p_.targets) AppendReedsSheppPaths(node.state, t, radius_, words_);
  for (int i = 0; i < int(words_.size()); ++i) order_.push_back({CurveCost(node, words_[i]), i});
  size_t tries = std::min(order_.size(), size_t(p_.options.analyticCandidates));
  std::partial_sort(order_.begin(), order_.begin() + tries, order_.end());
  for (size_t c = 0; c < tries; ++c) {
    const ReedsSheppPath& curve = words_[order_[c].second];
    double cost = order_[c].first;
    // The candidates are sorted by cost, so the later ones cannot beat the drive in hand either.
    if (node.g + cost >= goalCost_) break;
    // A look every metre rejects most blocked curves before the full check.
    bool blocked = false;
    for (double s = 1.0; s < curve.length && !blocked; s += 1.0)
      blocked = !checker.PoseFree(ReedsSheppStateAt(curve, node.state, s));
    PlanarState s = node.state;
    double soft = 0;
    for (int i = 0; i < curve.count && !blocked; ++i) {
      double len = curve.lengths[i];
      if (len == 0) continue;
      blocked = !checker.ArcFree(s, len, curve.Curvature(i));
      soft += checker.SoftCostAlong(s, len, curve.Curvature(i));
      s = Advance(s, len, curve.Curvature(i));
    }
    if (blocked) continue;
    // The first free curve ends the attempt, even if a dearer one would cross less of a soft zone.
    return Offer(nodeIndex, &curve, node.g + cost + soft, soft);
  }
  return false;
}

bool HybridSearch::Offer(int nodeIndex, const ReedsSheppPath* curve, double cost, double soft) {
  if (cost < goalCost_) {
    goalCost_ = cost;
    goalNode_ = nodeIndex;
    // A null curve means the node itself arrived; the empty path replaces any curve kept from an
    // earlier offer, which Path would otherwise append.
    goalCurve_ = curve ? *curve : ReedsSheppPath{};
  }
  // A drive over no soft zone is taken at once; one over a zone may yet be beaten by a detour.
  return soft <= 0;
}

PlannedPath HybridSearch::Path() const {
  std::vector<PathPiece> pieces;
  if (goalNode_ >= 0) {
    std::vector<int> chain;
    for (int i = goalNode_; i >= 0; i = nodes_[i].parent) chain.push_back(i);
    std::reverse(chain.begin(), chain.end());
    // Starts at 1 because the root was not reached by a primitive.
    for (size_t k = 1; k < chain.size(); ++k) {
      const Node& n = nodes_[chain[k]];
      const Primitive& prim = primitives_[n.primitive];
      pieces.push_back({nodes_[n.parent].state, prim.direction * p_.options.stepLength, prim.curvature});
    }
    PlanarState s = nodes_[goalNode_].state;
    for (int i = 0; i < goalCurve_.count; ++i) {
      if (goalCurve_.lengths[i] == 0) continue;
      pieces.push_back({s, goalCurve_.lengths[i], goalCurve_.Curvature(i)});
      s = Advance(s, goalCurve_.lengths[i], goalCurve_.Curvature(i));
    }
  }
  PlanarState first = goalNode_ >= 0 ? nodes_[goalNode_].state : PlanarState{};
  if (p_.backwards) {
    // Drive the search's moves the other way round, last first; the steering stays as it was.
    std::reverse(pieces.begin(), pieces.end());
    for (PathPiece& piece : pieces) {
      // A piece from A over +0.7 m to B becomes B over -0.7 m to A, on the same curvature.
      piece.from = Advance(piece.from, piece.distance, piece.curvature);
      piece.distance = -piece.distance;
    }
  } else if (goalNode_ >= 0) {
    int root = goalNode_;
    while (nodes_[root].parent >= 0) root = nodes_[root].parent;
    first = nodes_[root].state;
  }

  return SamplePieces(pieces, first, p_.checker->car(), p_.options.outputSpacing);
}

}  // namespace planning
