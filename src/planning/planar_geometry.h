// Ground-plane geometry for the planner: headings, oriented boxes and their overlap and distance tests.
//
// The ground plane is (x, z) in metres. A heading is in radians and follows the level yaw convention:
// heading 0 faces +Z and a positive heading turns +Z towards +X, so the forward vector is
// (sin h, cos h) and the object's local +X axis is (cos h, -sin h).
#pragma once

#include <array>
#include <cmath>

namespace planning {

struct Vec2d {
  double x = 0, z = 0;
};

inline Vec2d operator+(Vec2d a, Vec2d b) { return {a.x + b.x, a.z + b.z}; }
inline Vec2d operator-(Vec2d a, Vec2d b) { return {a.x - b.x, a.z - b.z}; }
inline Vec2d operator*(Vec2d a, double s) { return {a.x * s, a.z * s}; }
inline double Dot(Vec2d a, Vec2d b) { return a.x * b.x + a.z * b.z; }
double Length(Vec2d a);

// A rigid pose on the ground: position and heading (radians).
struct PlanarState {
  double x = 0, z = 0, heading = 0;
};

inline constexpr double kPi = 3.14159265358979323846;
inline double DegToRad(double deg) { return deg * (kPi / 180.0); }
inline double RadToDeg(double rad) { return rad * (180.0 / kPi); }
// Angle wrapped into (-pi, pi].
double WrapAngle(double rad);

// Unit vector the heading faces.
inline Vec2d Forward(double heading) { return {std::sin(heading), std::cos(heading)}; }
// Unit vector of the local +X axis; moving forward with a positive curvature bends the path towards it.
inline Vec2d SideAxis(double heading) { return {std::cos(heading), -std::sin(heading)}; }

// Moves a state by a signed distance (negative = backwards) along an arc of signed curvature
// (radians of heading gained per metre of signed distance; 0 = straight).
PlanarState Advance(const PlanarState& s, double distance, double curvature);

// Rectangle with its own axes: halfX along `axisX`, halfZ along `axisZ` (the heading's forward).
struct OrientedBox {
  Vec2d centre;
  Vec2d axisX, axisZ;
  double halfX = 0, halfZ = 0;
};

OrientedBox MakeBox(Vec2d centre, double halfX, double halfZ, double heading);
std::array<Vec2d, 4> Corners(const OrientedBox& b);
// Radius of the smallest circle about the centre that holds the box.
inline double BoundingRadius(const OrientedBox& b) { return std::sqrt(b.halfX * b.halfX + b.halfZ * b.halfZ); }

// Overlap tests; touching counts as overlapping so a "free" answer always leaves a gap.
bool BoxesOverlap(const OrientedBox& a, const OrientedBox& b);
bool BoxOverlapsCircle(const OrientedBox& b, Vec2d centre, double radius);
bool BoxContainsPoint(const OrientedBox& b, Vec2d p);

// Euclidean distances, 0 when the shapes overlap.
double PointBoxDistance(Vec2d p, const OrientedBox& b);
double BoxBoxDistance(const OrientedBox& a, const OrientedBox& b);


}  // namespace planning
