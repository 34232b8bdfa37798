/*
 * Turns a sampled drive back into rear-axle arcs, cuts them into runs at each change of direction,
 * shortens each run and samples the result again. A run is walked greedily from its front: the
 * longest span for which one curve passes every test is replaced, and the walk goes on behind it.
 * The runs append to one shared output list, so a run also sees the steering its predecessor ended
 * with.
 */
#include "planning/path_smoother.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "planning/motion_checker.h"
#include "planning/reeds_shepp.h"

namespace planning {

namespace {

// The arc joining two consecutive path points, as the point's curvature and direction describe it.
PathPiece PieceBetween(const PlanarState& a, const PlanarState& b, const PathPoint& p) {
  // On an arc the heading change gives the length: a gain of 0.05 rad at curvature 0.2 is 0.25 m,
  // a loss of 0.05 is -0.25 m, which is reverse. The wrap limits this to pieces that turn by less
  // than half a circle. A straight has no turn to divide, so the step is projected on the heading.
  double kappa = p.curvature;
  double d = std::abs(kappa) > 1e-9 ? WrapAngle(b.heading - a.heading) / kappa
                                    : Dot({b.x - a.x, b.z - a.z}, Forward(a.heading));
  if ((d < 0) != (p.direction < 0)) d = -d;  // a rounding wobble at near-zero length
  return {a, d, kappa};
}

// The shortest curve from a to b that drives only in `direction`, if any word of that kind exists.
bool OneWayCurve(const PlanarState& a, const PlanarState& b, double radius, int direction,
                 std::vector<ReedsSheppPath>& words, ReedsSheppPath& out) {
  AllReedsSheppPaths(a, b, radius, words);
  bool found = false;
  for (const ReedsSheppPath& w : words) {
    bool oneWay = true;
    // Zero-length segments have no direction and must not rule a word out.
    for (int i = 0; i < w.count; ++i)
      if (w.lengths[i] != 0 && (w.lengths[i] < 0) != (direction < 0)) oneWay = false;
    if (oneWay && (!found || w.length < out.length)) {
      out = w;
      found = true;
    }
  }
  return found;
}

// Number of steering changes along a row of curvatures: 0, 0.2, 0.2, 0 has two.
int Swings(const std::vector<double>& curvatures) {
  int n = 0;
  for (size_t k = 1; k < curvatures.size(); ++k) n += std::abs(curvatures[k] - curvatures[k - 1]) > 1e-9 ? 1 : 0;
  return n;
}

// Holds the checker by reference, so the checker must outlive it; words_ is kept only to reuse its
// memory between attempts.
class Shortcutter {
 public:
  Shortcutter(const MotionChecker& checker) : checker_(checker) {}

  // Rewrites pieces[begin, end) (one direction) into `out`.
  void Segment(const std::vector<PathPiece>& pieces, size_t begin, size_t end, std::vector<PathPiece>& out) {
    size_t i = begin;
    while (i < end) {
      size_t reach = i + 1;  // one past the last original piece replaced
      ReedsSheppPath best;
      // Try the farthest end first, then nearer ones, halving the span.
      const PathPiece* before = out.empty() ? nullptr : &out.back();
      // A run of 10 tries spans of 10, 5 and 2. A single piece is never tried, so reach stays at i
      // + 1 exactly when nothing fitted.
      for (size_t span = end - i; span >= 2; span = span / 2) {
        if (Shortcut(pieces, i, i + span, before, best)) {
          reach = i + span;
          break;
        }
      }
      if (reach == i + 1) {
        out.push_back(pieces[i]);
      } else {
        PlanarState s = pieces[i].from;
        for (int k = 0; k < best.count; ++k) {
          // A zero length would be sampled as a forward pose and put a false cusp into a reverse
          // run.
          if (best.lengths[k] == 0) continue;
          out.push_back({s, best.lengths[k], best.Curvature(k)});
          s = Advance(s, best.lengths[k], best.Curvature(k));
        }
      }
      i = reach;
    }
  }

 private:
  // Tests one curve in place of pieces [i, j). The curve is overwritten even when the answer is
  // false, so callers may read it only after true.
  bool Shortcut(const std::vector<PathPiece>& pieces, size_t i, size_t j, const PathPiece* before, ReedsSheppPath& curve) {
    const PathPiece& last = pieces[j - 1];
    PlanarState a = pieces[i].from, b = Advance(last.from, last.distance, last.curvature);
    int direction = pieces[i].distance < 0 ? -1 : 1;
    if (!OneWayCurve(a, b, checker_.car().minTurningRadius, direction, words_, curve)) return false;
    double length = 0, soft = 0;
    for (size_t k = i; k < j; ++k) {
      length += std::abs(pieces[k].distance);
      soft += checker_.SoftCostAlong(pieces[k].from, pieces[k].distance, pieces[k].curvature);
    }
    // The margin keeps rounding noise from counting as a gain.
    if (curve.length >= length - 1e-6) return false;
    // A shorter curve that steers more often is no smoother for the follower; count the swings where
    // the run meets its neighbours too.
    std::vector<double> was, now;
    if (before) was.push_back(before->curvature);
    for (size_t k = i; k < j; ++k) was.push_back(pieces[k].curvature);
    if (before) now.push_back(before->curvature);
    for (int k = 0; k < curve.count; ++k)
      if (curve.lengths[k] != 0) now.push_back(curve.Curvature(k));
    // The next piece may belong to the following run; the steering change at the cusp counts all
    // the same.
    if (j < pieces.size()) {
      was.push_back(pieces[j].curvature);
      now.push_back(pieces[j].curvature);
    }
    // Equal counts pass. Between straights, arcs of 0.2, -0.2, 0.2 swing four times, and so does a
    // left-straight-right curve. This runs before the collision checks, so rejected curves never
    // reach them.
    if (Swings(now) > Swings(was)) return false;
    PlanarState s = a;
    double curveSoft = 0;
    for (int k = 0; k < curve.count; ++k) {
      if (curve.lengths[k] == 0) continue;
      if (!checker_.ArcFree(s, curve.lengths[k], curve.Curvature(k))) return false;
      curveSoft += checker_.SoftCostAlong(s, curve.lengths[k], curve.Curvature(k));
      s = Advance(s, curve.lengths[k], curve.Curvature(k));
    }
    return curveSoft <= soft + 1e-9;
  }

  const MotionChecker& checker_;
  std::vector<ReedsSheppPath> words_;
};

}  // namespace

PlannedPath SmoothPath(const PlannedPath& path, const CollisionGrid& grid, const CarShape& car,
                       const SmoothingOptions& options) {
  if (path.points.size() < 3 || !CarShapeProblem(car).empty()) return path;
  MotionChecker checker(grid, car, options.collisionStep);

  std::vector<PlanarState> states;
  // Points are footprint centres, but constant curvature describes the rear axle, so the arcs are
  // rebuilt there.
  for (const PathPoint& p : path.points) states.push_back(RearAxleState({p.x, p.z, p.yaw}, car));
  std::vector<PathPiece> pieces;
  std::vector<size_t> cuts{0};  // piece index where each direction run starts
  for (size_t i = 0; i + 1 < states.size(); ++i) {
    const PlanarState &a = states[i], &b = states[i + 1];
    // The repeated pose at a cusp is no motion. The next piece starts from the second copy, which
    // carries the new direction.
    if (std::hypot(b.x - a.x, b.z - a.z) < 1e-6 && std::abs(WrapAngle(b.heading - a.heading)) < 1e-6) continue;
    PathPiece piece = PieceBetween(a, b, path.points[i]);
    if (!pieces.empty() && (piece.distance < 0) != (pieces.back().distance < 0)) cuts.push_back(pieces.size());
    pieces.push_back(piece);
  }
  if (pieces.empty()) return path;
  // The closing entry ends the last run: cuts 0, 12, 20 mean [0, 12) and [12, 20).
  cuts.push_back(pieces.size());

  Shortcutter shortcutter(checker);
  std::vector<PathPiece> smooth;
  for (size_t c = 0; c + 1 < cuts.size(); ++c) shortcutter.Segment(pieces, cuts[c], cuts[c + 1], smooth);

  // The sampler divides by the spacing, so zero or less falls back to the default.
  double spacing = options.outputSpacing > 0 ? options.outputSpacing : 0.25;
  PlannedPath out = SamplePieces(smooth, smooth.front().from, car, spacing);
  // The end pose exactly as planned, not as re-integrated.
  out.points.back().x = path.points.back().x;
  out.points.back().z = path.points.back().z;
  out.points.back().yaw = path.points.back().yaw;
  // Moving the last point changes its distance, so lengths and segments are computed anew.
  RebuildSegments(out);
  return out;
}

}  // namespace planning
