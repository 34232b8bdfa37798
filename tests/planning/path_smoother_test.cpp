// Smoothing keeps a path drivable and its cusps where they were, and takes the zig-zag out; target
// speeds respect every limit.
#include "planning/path_smoother.h"

#include <gtest/gtest.h>

#include "planning/speed_profile.h"
#include "planning_fixture.h"

namespace planning {
namespace {

using test::AddBox;
using test::AddWall;
using test::ExpectDrivable;
using test::Field;
using test::SteeringSwings;

// Keeps the map beside the request, because the grid is built from it later and smoothing must use
// the same grid and car as planning.
struct Case {
  const char* name;
  PlanningMap map;
  PlanRequest request;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  {
    Case c{"maze", Field(-20, -20, 20, 20), {}};
    AddWall(c.map, -20, -6, 12, -6);
    AddWall(c.map, -12, 6, 20, 6);
    c.request.start = {-10, -14, 90};
    c.request.goal.pose = {10, 14, 90};
    cases.push_back(c);
  }
  {
    Case c{"parallel park", Field(-20, -6, 20, 8), {}};
    AddBox(c.map, 0, -5.5f, 20, 0.3f);
    AddBox(c.map, -6.2f, -4.0f, 2.25f, 0.95f, 90);
    AddBox(c.map, 6.2f, -4.0f, 2.25f, 0.95f, 90);
    // Set before planning, since the planner, the smoother and the drivability check all read the
    // car from this request.
    c.request.car.margin = 0.15f;
    c.request.start = {-12, 0, 90};
    c.request.goal.pose = {0, -4.0f, 90};
    cases.push_back(c);
  }
  {
    Case c{"cluttered yard", Field(-25, -25, 25, 25), {}};
    // Boxes stand 6 m apart from x = -15 to 15, alternating between z = -6 and 6, each turned 15
    // degrees further. For i = 3 that is a box at (3, 6) with yaw 45.
    for (int i = 0; i < 6; ++i) AddBox(c.map, -15.0f + 6 * i, (i % 2 ? 6.0f : -6.0f), 1.5f, 4, 15.0f * i);
    c.map.softZones.push_back({0, 15, 5, 3, 0, 4, "no parking"});
    c.request.start = {-20, -20, 45};
    c.request.goal.pose = {18, 18, 0};
    cases.push_back(c);
  }
  return cases;
}

TEST(PathSmoother, StaysDrivableKeepsCuspsAndStraightensTheZigZag) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    CollisionGrid grid(c.map);
    PlanResult raw = PlanPath(grid, c.request);
    ASSERT_TRUE(raw.ok()) << raw.reason;
    PlannedPath smooth = SmoothPath(raw.path, grid, c.request.car);
    ExpectDrivable(grid, c.request, smooth);
    // Fatal, because the loop uses one index for the segments of both paths.
    ASSERT_EQ(smooth.segments.size(), raw.path.segments.size());
    for (size_t s = 0; s < smooth.segments.size(); ++s) {
      EXPECT_EQ(smooth.segments[s].direction, raw.path.segments[s].direction);
      // Each cusp stands where the planner put it.
      const PathPoint& a = smooth.points[smooth.segments[s].end - 1];
      // A segment's end is exclusive, so its last point is at end - 1. The two paths may hold
      // different numbers of points, so each is indexed through its own segments.
      const PathPoint& b = raw.path.points[raw.path.segments[s].end - 1];
      EXPECT_NEAR(a.x, b.x, 1e-3);
      EXPECT_NEAR(a.z, b.z, 1e-3);
    }
    EXPECT_LE(smooth.length, raw.path.length + 1e-3f);
    // Counts changes of curvature, so a path made of fewer, longer arcs scores lower.
    EXPECT_LE(SteeringSwings(smooth), SteeringSwings(raw.path));
  }
}

TEST(PathSmoother, ZigZagThroughOpenGroundBecomesFewArcs) {
  CollisionGrid grid(Field(-20, -20, 20, 20));
  CarShape car;
  // A slalom of full-lock arcs and straights, as a coarse search might leave it.
  PlannedPath path;
  // Advance moves the rear axle, while path points hold the car's pose, so the loop steps in one
  // form and converts for each point.
  PlanarState s = RearAxleState({0, -15, 0}, car);
  double k = 1.0 / car.minTurningRadius;
  for (int i = 0; i < 48; ++i) {
    // Two steps of 0.5 m share an arc, giving 1 m pieces in the order +k, straight, -k, straight.
    // The 48 steps make 24 pieces and so 23 changes of curvature, against the 3 allowed after
    // smoothing.
    int arc = i / 2;
    double curvature = (arc % 4 == 0) ? k : (arc % 4 == 2) ? -k : 0.0;
    CarPose pose = CarPoseFromRearAxle(s, car);
    // Stored before advancing: a point carries the curvature of the arc that leaves it, which is
    // how ExpectDrivable drives it again.
    path.points.push_back({pose.x, pose.z, pose.yaw, 1, float(curvature)});
    s = Advance(s, 0.5, curvature);
  }
  CarPose end = CarPoseFromRearAxle(s, car);
  path.points.push_back({end.x, end.z, end.yaw, 1, 0});
  // The loop fills in points only, and ExpectDrivable also reads the segments and the length.
  RebuildSegments(path);
  PlanRequest req;
  req.car = car;
  req.start = {path.points.front().x, path.points.front().z, path.points.front().yaw};
  req.goal.pose = end;
  // Checking the input first means that a failure further down belongs to the smoothing, not to
  // the slalom.
  ExpectDrivable(grid, req, path);
  PlannedPath smooth = SmoothPath(path, grid, car);
  ExpectDrivable(grid, req, smooth);
  EXPECT_LE(SteeringSwings(smooth), 3);
  EXPECT_LT(smooth.length, path.length);
}

TEST(SpeedProfile, RespectsCapsArcsCuspsGoalAndAcceleration) {
  CollisionGrid grid(Field(-3.5f, -25, 3.5f, 25));
  PlanRequest req;
  req.start = {0, 0, 0};
  req.goal.pose = {0, -6, 180};
  PlanResult r = PlanPath(grid, req);
  ASSERT_TRUE(r.ok()) << r.reason;
  // Without a second segment there is no cusp, and the cusp check below would pass without testing
  // anything.
  ASSERT_GE(r.path.segments.size(), 2u);
  SpeedLimits limits;
  AssignTargetSpeeds(r.path, limits);
  const auto& pts = r.path.points;
  for (size_t i = 0; i < pts.size(); ++i) {
    const PathPoint& p = pts[i];
    EXPECT_GE(p.speed, 0);
    EXPECT_LE(p.speed, (p.direction < 0 ? limits.maxReverseSpeed : limits.maxSpeed) + 1e-4f);
    // Skips straights, where the cornering limit would divide by zero. It comes from v²/r: a 5 m
    // radius with 2 m/s² allowed would give √10, about 3.16 m/s.
    if (std::abs(p.curvature) > 1e-6f) {
      EXPECT_LE(p.speed, std::sqrt(limits.maxLateralAcceleration / std::abs(p.curvature)) + 1e-4f);
    }
    // Pairs on either side of a cusp are left out, as the car reverses its motion there; the cusp
    // speed is checked separately.
    if (i > 0 && pts[i].direction == pts[i - 1].direction) {
      float ds = p.distance - pts[i - 1].distance;
      // From v² = u² + 2as: starting at 2 m/s with 1 m/s² over 0.5 m, the square may rise from 4
      // to 5 at most.
      float dv2 = p.speed * p.speed - pts[i - 1].speed * pts[i - 1].speed;
      EXPECT_LE(dv2, 2 * limits.maxAcceleration * ds + 1e-3f);
      EXPECT_GE(dv2, -2 * limits.maxDeceleration * ds - 1e-3f);
    }
  }
  // The last segment is left out because it ends at the goal, which has its own limit below.
  for (size_t s = 0; s + 1 < r.path.segments.size(); ++s)
    EXPECT_LE(pts[r.path.segments[s].end - 1].speed, limits.cuspSpeed + 1e-4f);
  EXPECT_LE(pts.back().speed, limits.goalSpeed + 1e-4f);
}

TEST(SpeedProfile, StraightDriveReachesCruiseAndTakesTheExpectedTime) {
  PlannedPath path;
  // 201 points at 0.25 m make the 50 m used in the time estimate; zero curvature keeps the
  // cornering limit out of play.
  for (int i = 0; i <= 200; ++i) path.points.push_back({0, i * 0.25f, 0, 1, 0});
  RebuildSegments(path);
  SpeedLimits limits;
  AssignTargetSpeeds(path, limits);
  float top = 0;
  for (const PathPoint& p : path.points) top = std::max(top, p.speed);
  EXPECT_FLOAT_EQ(top, limits.maxSpeed);
  // Accelerate from creep to cruise, cruise, brake to the goal speed: distances from v² = u² + 2as.
  double v0 = limits.creepSpeed, v1 = limits.maxSpeed, v2 = limits.goalSpeed;
  double up = (v1 * v1 - v0 * v0) / (2 * limits.maxAcceleration), down = (v1 * v1 - v2 * v2) / (2 * limits.maxDeceleration);
  // Ramps take speed change over acceleration, and what is left of the 50 m is driven at cruise.
  // This holds only while both ramps fit into the distance, which the check on top speed supports.
  double expected = (v1 - v0) / limits.maxAcceleration + (50 - up - down) / v1 + (v1 - v2) / limits.maxDeceleration;
  EXPECT_NEAR(EstimateDriveTime(path), expected, 0.02 * expected);
}

}  // namespace
}  // namespace planning
