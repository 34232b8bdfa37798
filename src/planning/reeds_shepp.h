// Reeds–Shepp curves: the shortest paths of a car that drives forwards and backwards with a bounded
// turning radius and no obstacles. Used as the planner's obstacle-free heuristic and as its analytic
// end curves to the goal.
//
// States are rear-axle states (`PlanarState`, heading in radians). Every path is one of 48 words of at
// most five segments, each an arc at the full radius or a straight, driven forwards or backwards. A
// "left" arc is one whose heading increases while driving forwards (towards the car's local +X side).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "planning/planar_geometry.h"

namespace planning {

enum class RsSegment : uint8_t { kNone, kLeft, kStraight, kRight };

// The word families of Reeds and Shepp (C = arc, S = straight), before reflections and reversals.
enum class RsFamily : uint8_t { kCSC, kCCC, kCCCC, kCCSC, kCCSCC };
inline constexpr int kRsFamilyCount = 5;

struct ReedsSheppPath {
  std::array<RsSegment, 5> types{};
  std::array<double, 5> lengths{};  // metres, signed: negative is driven backwards
  int count = 0;                    // segments in use
  RsFamily family = RsFamily::kCSC;
  double radius = 1;   // turning radius the path was made for, m
  double length = 0;   // total driven distance, m

  // Signed curvature of segment i: +1/radius for left, -1/radius for right, 0 for straight.
  double Curvature(int i) const;
};

// Every word that joins the two states (each valid word once, in a fixed order), replacing or
// appending to `out`.
void AllReedsSheppPaths(const PlanarState& from, const PlanarState& to, double radius,
                        std::vector<ReedsSheppPath>& out);
void AppendReedsSheppPaths(const PlanarState& from, const PlanarState& to, double radius,
                           std::vector<ReedsSheppPath>& out);
// The shortest of them. Two states can always be joined, so the result always has segments unless the
// states coincide (then `count` is 0 and `length` 0).
ReedsSheppPath ShortestReedsSheppPath(const PlanarState& from, const PlanarState& to, double radius);
double ReedsSheppDistance(const PlanarState& from, const PlanarState& to, double radius);

// The state after driving `distance` metres (0..length) along the path from `from`.
PlanarState ReedsSheppStateAt(const ReedsSheppPath& path, const PlanarState& from, double distance);

}  // namespace planning
