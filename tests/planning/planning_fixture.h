// Map builders and an independent check of planned paths for the planning tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "planning/collision_grid.h"
#include "planning/path_planner.h"

namespace planning::test {

inline PlanningMap Field(float minX, float minZ, float maxX, float maxZ) {
  PlanningMap map;
  map.bounds = {minX, minZ, maxX, maxZ};
  return map;
}

inline void AddBox(PlanningMap& map, float x, float z, float halfX, float halfZ, float yaw = 0,
                   std::string name = {}) {
  map.boxes.push_back({x, z, halfX, halfZ, yaw, std::move(name)});
}

// An axis-aligned wall from (x0, z0) to (x1, z1), 0.3 m thick.
inline void AddWall(PlanningMap& map, float x0, float z0, float x1, float z1) {
  if (std::abs(x1 - x0) > std::abs(z1 - z0))
    AddBox(map, 0.5f * (x0 + x1), z0, 0.5f * std::abs(x1 - x0), 0.15f);
  else
    AddBox(map, x0, 0.5f * (z0 + z1), 0.15f, 0.5f * std::abs(z1 - z0));
}

inline double YawGap(double a, double b) { return std::abs(WrapAngle(DegToRad(a - b))); }

inline CarPose PoseOf(const PathPoint& p) { return {p.x, p.z, p.yaw}; }

// Re-drives the path between every two points on the arc its curvature claims, checking that the arc
// really joins them, stays within the turning radius, drives the way the point says, and keeps the
// footprint free at 2 cm steps.
inline void ExpectDrivable(const CollisionGrid& grid, const PlanRequest& request, const PlannedPath& path) {
  const CarShape& car = request.car;
  const auto& pts = path.points;
  ASSERT_GE(pts.size(), 1u);
  EXPECT_NEAR(pts.front().x, request.start.x, 1e-3);
  EXPECT_NEAR(pts.front().z, request.start.z, 1e-3);
  EXPECT_LT(YawGap(pts.front().yaw, request.start.yaw), 1e-3);
  EXPECT_TRUE(WithinGoal(PoseOf(pts.back()), request.goal))
      << "ends at " << pts.back().x << "," << pts.back().z << " yaw " << pts.back().yaw;

  double driven = 0;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    PlanarState a = RearAxleState(PoseOf(pts[i]), car), b = RearAxleState(PoseOf(pts[i + 1]), car);
    double chord = std::hypot(b.x - a.x, b.z - a.z);
    if (chord < 1e-5 && std::abs(WrapAngle(b.heading - a.heading)) < 1e-5) continue;  // a cusp's repeat
    double kappa = pts[i].curvature;
    ASSERT_LE(std::abs(kappa), 1.0 / car.minTurningRadius + 1e-4) << "point " << i;
    double d = std::abs(kappa) > 1e-6 ? WrapAngle(b.heading - a.heading) / kappa
                                      : Dot({b.x - a.x, b.z - a.z}, Forward(a.heading));
    ASSERT_EQ(d < 0 ? -1 : 1, pts[i].direction) << "point " << i;
    ASSERT_LT(std::abs(d), 1.0) << "points too far apart at " << i;
    PlanarState end = Advance(a, d, kappa);
    ASSERT_NEAR(end.x, b.x, 2e-3) << "point " << i;
    ASSERT_NEAR(end.z, b.z, 2e-3) << "point " << i;
    ASSERT_LT(std::abs(WrapAngle(end.heading - b.heading)), 1e-3) << "point " << i;
    for (double t = 0; t <= std::abs(d); t += 0.02)
      ASSERT_TRUE(grid.IsBoxFree(FootprintBox(Advance(a, d < 0 ? -t : t, kappa), car)))
          << "collision after point " << i << " at " << t << " m";
    driven += chord;
  }
  ASSERT_TRUE(grid.IsBoxFree(FootprintBox(RearAxleState(PoseOf(pts.back()), car), car)));

  // Segments tile the points and alternate direction.
  const auto& segs = path.segments;
  ASSERT_FALSE(segs.empty());
  EXPECT_EQ(segs.front().begin, 0u);
  EXPECT_EQ(segs.back().end, pts.size());
  for (size_t s = 0; s < segs.size(); ++s) {
    for (size_t i = segs[s].begin; i < segs[s].end; ++i) EXPECT_EQ(pts[i].direction, segs[s].direction);
    if (s > 0) {
      EXPECT_EQ(segs[s].begin, segs[s - 1].end);
      EXPECT_NE(segs[s].direction, segs[s - 1].direction);
    }
  }
  EXPECT_GE(path.length, 0.9 * driven);
}

inline void ExpectDrivable(const CollisionGrid& grid, const PlanRequest& request, const PlanResult& result) {
  ASSERT_TRUE(result.ok()) << result.reason;
  ExpectDrivable(grid, request, result.path);
}

// How often the steering swings from one side to the other or to straight and back.
inline int SteeringSwings(const PlannedPath& path) {
  int n = 0;
  for (size_t i = 1; i < path.points.size(); ++i)
    n += std::abs(path.points[i].curvature - path.points[i - 1].curvature) > 1e-4f ? 1 : 0;
  return n;
}

inline int ReverseSegments(const PlannedPath& path) {
  int n = 0;
  for (const PathSegment& s : path.segments) n += s.direction < 0 ? 1 : 0;
  return n;
}

}  // namespace planning::test
