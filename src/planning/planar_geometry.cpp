/*
 * Implements the arc motion and the box tests on the ground plane. Boxes carry unit axes, so each
 * test reduces to dot products with those axes, and the distance functions build on the overlap
 * and corner helpers.
 */
#include "planning/planar_geometry.h"

#include <algorithm>

namespace planning {

double Length(Vec2d a) { return std::hypot(a.x, a.z); }

double WrapAngle(double rad) {
  // fmod keeps the sign and leaves less than one full turn, so a single correction is enough: 3/2
  // pi becomes -1/2 pi, and -pi becomes pi.
  double v = std::fmod(rad, 2.0 * kPi);
  if (v <= -kPi) v += 2.0 * kPi;
  if (v > kPi) v -= 2.0 * kPi;
  return v;
}

PlanarState Advance(const PlanarState& s, double distance, double curvature) {
  PlanarState out = s;
  double turn = curvature * distance;
  // Nearly no turn is driven as a straight, which avoids dividing by a zero curvature.
  if (std::abs(turn) < 1e-9) {
    Vec2d f = Forward(s.heading);
    out.x += f.x * distance;
    out.z += f.z * distance;
    return out;
  }
  // Integral of the forward vector (sin, cos) over the arc.
  double h1 = s.heading + turn;
  // From heading 0 at curvature 0.2, a quarter turn moves x and z by 5 each, the radius. Signed
  // curvature and distance cover both sides and reverse.
  out.x += (std::cos(s.heading) - std::cos(h1)) / curvature;
  out.z += (std::sin(h1) - std::sin(s.heading)) / curvature;
  out.heading = WrapAngle(h1);
  return out;
}

OrientedBox MakeBox(Vec2d centre, double halfX, double halfZ, double heading) {
  return OrientedBox{centre, SideAxis(heading), Forward(heading), halfX, halfZ};
}

std::array<Vec2d, 4> Corners(const OrientedBox& b) {
  Vec2d ex = b.axisX * b.halfX, ez = b.axisZ * b.halfZ;
  return {b.centre + ex + ez, b.centre - ex + ez, b.centre - ex - ez, b.centre + ex - ez};
}

namespace {
// Half the length of the box's shadow on a unit axis.
double ProjectedRadius(const OrientedBox& b, Vec2d axis) {
  return b.halfX * std::abs(Dot(b.axisX, axis)) + b.halfZ * std::abs(Dot(b.axisZ, axis));
}
}  // namespace

bool BoxesOverlap(const OrientedBox& a, const OrientedBox& b) {
  Vec2d d = b.centre - a.centre;
  // Two rectangles are apart exactly when their shadows are apart on one of these four axes.
  for (Vec2d axis : {a.axisX, a.axisZ, b.axisX, b.axisZ}) {
    if (std::abs(Dot(d, axis)) > ProjectedRadius(a, axis) + ProjectedRadius(b, axis)) return false;
  }
  return true;
}

double PointBoxDistance(Vec2d p, const OrientedBox& b) {
  Vec2d d = p - b.centre;
  // Clamping at zero makes a point beside a face measure straight to it and a point inside measure
  // 0.
  double dx = std::max(std::abs(Dot(d, b.axisX)) - b.halfX, 0.0);
  double dz = std::max(std::abs(Dot(d, b.axisZ)) - b.halfZ, 0.0);
  return std::hypot(dx, dz);
}

bool BoxOverlapsCircle(const OrientedBox& b, Vec2d centre, double radius) {
  return PointBoxDistance(centre, b) <= radius;
}

bool BoxContainsPoint(const OrientedBox& b, Vec2d p) {
  Vec2d d = p - b.centre;
  return std::abs(Dot(d, b.axisX)) <= b.halfX && std::abs(Dot(d, b.axisZ)) <= b.halfZ;
}

double BoxBoxDistance(const OrientedBox& a, const OrientedBox& b) {
  // Needed first: two boxes crossing like a plus overlap with no corner inside the other, and the
  // corner distances alone would be positive.
  if (BoxesOverlap(a, b)) return 0.0;
  // Two disjoint convex polygons are closest at a corner of one of them.
  double best = 1e300;
  for (Vec2d c : Corners(a)) best = std::min(best, PointBoxDistance(c, b));
  for (Vec2d c : Corners(b)) best = std::min(best, PointBoxDistance(c, a));
  return best;
}

}  // namespace planning
