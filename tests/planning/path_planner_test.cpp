// Hybrid A* on small maps that each need a different manoeuvre; every found path is re-driven densely.
#include "planning/path_planner.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "planning_fixture.h"

namespace planning {
namespace {

using test::AddBox;
using test::AddWall;
using test::ExpectDrivable;
using test::Field;
using test::ReverseSegments;

// Sets the two poses only; car, tolerances and search options keep their defaults until a test
// overrides them.
PlanRequest Request(CarPose start, CarPose goal) {
  PlanRequest r;
  r.start = start;
  r.goal.pose = goal;
  return r;
}

TEST(PathPlanner, OpenFieldGoalAheadIsDrivenForwards) {
  CollisionGrid grid(Field(-20, -20, 20, 20));
  PlanRequest req = Request({0, -12, 0}, {4, 10, 20});
  PlanResult r = PlanPath(grid, req);
  // A fatal failure inside this helper leaves only the helper, so the checks after it still run.
  ExpectDrivable(grid, req, r);
  EXPECT_EQ(ReverseSegments(r.path), 0);
  // The poses are about 22.4 m apart in a straight line, so the limit allows for the bend but not
  // for a detour.
  EXPECT_LT(r.path.length, 30.0f);
}

TEST(PathPlanner, GoalBehindTheCarIsReachedByReversingOrTurning) {
  CollisionGrid grid(Field(-20, -20, 20, 20));
  PlanRequest req = Request({0, 5, 0}, {0, -5, 0});
  PlanResult r = PlanPath(grid, req);
  ExpectDrivable(grid, req, r);
  // Straight back is 10 m; any sane path is short and reverses.
  EXPECT_GE(ReverseSegments(r.path), 1);
  EXPECT_LT(r.path.length, 20.0f);
}

TEST(PathPlanner, TurningRoundInANarrowStreetNeedsBackAndForth) {
  // A 7 m wide street is too narrow for a U-turn at a 5 m radius.
  PlanningMap map = Field(-3.5f, -25, 3.5f, 25);
  CollisionGrid grid(map);
  PlanRequest req = Request({0, 0, 0}, {0, -6, 180});
  PlanResult r = PlanPath(grid, req);
  ExpectDrivable(grid, req, r);
  // A single U-turn at that radius shifts the car sideways by 2 * 5 = 10 m, more than the street's
  // width, so at least one change of direction is needed.
  EXPECT_GE(r.path.directionChanges(), 1u);
}

TEST(PathPlanner, ParallelParkingBetweenTwoCarsNeedsReverse) {
  PlanningMap map = Field(-20, -6, 20, 8);
  AddBox(map, 0, -5.5f, 20, 0.3f, 0, "kerb");            // kerb face at z = -5.2
  // Yaw 90 lays the 2.25 half-length along x, so this car spans -8.45 to -3.95. The planned car is
  // 4.5 m long, which leaves 1.7 m at either end when it stands in the middle.
  AddBox(map, -6.2f, -4.0f, 2.25f, 0.95f, 90, "car behind");
  AddBox(map, 6.2f, -4.0f, 2.25f, 0.95f, 90, "car ahead");   // 7.9 m gap between bumpers
  CollisionGrid grid(map);
  PlanRequest req = Request({-12, 0, 90}, {0, -4.0f, 90});
  // At the goal the car's side is at z = -4.95, 0.25 m from the kerb. The smaller margin leaves
  // 0.1 m of play there instead of 0.05.
  req.car.margin = 0.15f;
  req.goal.positionTolerance = 0.3f;
  PlanResult r = PlanPath(grid, req);
  ExpectDrivable(grid, req, r);
  EXPECT_GE(ReverseSegments(r.path), 1);
}

TEST(PathPlanner, MazeIsPassedThroughItsOnlyOpenings) {
  // Two walls across the field; the lower one is open on the right, the upper one on the left.
  PlanningMap map = Field(-20, -20, 20, 20);
  AddWall(map, -20, -6, 12, -6);
  AddWall(map, -12, 6, 20, 6);
  CollisionGrid grid(map);
  PlanRequest req = Request({-10, -14, 90}, {10, 14, 90});
  PlanResult r = PlanPath(grid, req);
  ExpectDrivable(grid, req, r);
  // Reaching the goal alone would not show which way the car went, so each opening is looked for
  // separately.
  bool rightGap = false, leftGap = false;
  for (const PathPoint& p : r.path.points) {
    // The band around the wall is 2 m deep, while ExpectDrivable insists on points less than 1 m
    // apart, so a crossing cannot slip between two points.
    if (std::abs(p.z + 6) < 1 && p.x > 12) rightGap = true;
    if (std::abs(p.z - 6) < 1 && p.x < -12) leftGap = true;
  }
  EXPECT_TRUE(rightGap && leftGap);
}

TEST(PathPlanner, EitherHeadingLetsTheCarEndNoseInOrForcesTailIn) {
  // A dead-end alley 3.2 m wide: facing out at its end (yaw 180) means reversing in.
  PlanningMap map = Field(-15, -15, 15, 15);
  AddBox(map, -3.1f, 8, 1.5f, 7, 0, "left wall");
  AddBox(map, 3.1f, 8, 1.5f, 7, 0, "right wall");
  AddBox(map, 0, 14.5f, 1.6f, 0.5f, 0, "end wall");
  CollisionGrid grid(map);
  // The alley is narrower than the car is long, so the heading has to be settled before entering.
  // With either heading accepted, a goal of 180 may be met at yaw 0, driving straight in;
  // otherwise the car has to turn outside and back in.
  for (bool either : {true, false}) {
    SCOPED_TRACE(either ? "either heading" : "tail in");
    PlanRequest req = Request({0, -8, 0}, {0, 10, 180});
    req.goal.eitherHeading = either;
    PlanResult r = PlanPath(grid, req);
    ExpectDrivable(grid, req, r);
    const PathPoint& end = r.path.points.back();
    if (either) {
      EXPECT_EQ(ReverseSegments(r.path), 0);
      // YawGap takes degrees but returns radians, so 0.1 allows about 5.7 degrees.
      EXPECT_LT(test::YawGap(end.yaw, 0), 0.1);
    } else {
      EXPECT_LT(test::YawGap(end.yaw, 180), 0.1);
      // Only the last segment is fixed as reverse; the manoeuvre before the alley may go either
      // way.
      EXPECT_EQ(r.path.segments.back().direction, -1);
    }
  }
}

TEST(PathPlanner, SoftZoneIsDrivenAroundWhenThereIsRoom) {
  PlanningMap map = Field(-20, -20, 20, 20);
  // The zone covers x from -4 to 4 across the direct line, leaving 16 m of open field on either
  // side.
  map.softZones.push_back({0, 0, 4, 3, 0, 5, "no parking"});
  CollisionGrid grid(map);
  PlanRequest req = Request({0, -14, 0}, {0, 14, 0});
  PlanResult r = PlanPath(grid, req);
  ExpectDrivable(grid, req, r);
  OrientedBox zone = MakeBox({0, 0}, 4, 3, 0);
  // Tests the whole footprint at each point, not just the centre. FootprintBox works from the rear
  // axle, so the stored pose is converted first.
  for (const PathPoint& p : r.path.points)
    EXPECT_FALSE(BoxesOverlap(FootprintBox(RearAxleState(test::PoseOf(p), req.car), req.car), zone))
        << p.x << "," << p.z;
}

TEST(PathPlanner, FailuresSayWhy) {
  PlanningMap map = Field(-20, -20, 20, 20);
  AddBox(map, 0, 10, 2, 2, 0, "pillar");
  AddBox(map, -10, -10, 2, 2, 30, "kiosk");
  // A walled pen whose inside is free but out of reach.
  AddWall(map, 8, -16, 18, -16);
  AddWall(map, 8, -4, 18, -4);
  AddWall(map, 8, -16, 8, -4);
  AddWall(map, 18, -16, 18, -4);
  CollisionGrid grid(map);

  // The reason is matched by a fragment that names the cause, so its wording can change as long as
  // that word stays.
  struct Case {
    const char* name;
    CarPose start, goal;
    PlanStatus status;
    const char* reasonHas;
  } cases[] = {
      {"goal in an obstacle", {0, -5, 0}, {0, 10, 0}, PlanStatus::kGoalBlocked, "pillar"},
      {"start in an obstacle", {-10, -9, 0}, {0, 0, 0}, PlanStatus::kStartBlocked, "kiosk"},
      {"start over the bounds", {19.5f, 0, 0}, {0, 0, 0}, PlanStatus::kStartBlocked, "bounds"},
      {"goal out of reach", {0, -5, 0}, {13, -10, 0}, PlanStatus::kNoPath, "passage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlanResult r = PlanPath(grid, Request(c.start, c.goal));
    EXPECT_EQ(r.status, c.status) << r.reason;
    EXPECT_NE(r.reason.find(c.reasonHas), std::string::npos) << r.reason;
    // A failed plan must not carry a partial path that a caller could start to drive.
    EXPECT_TRUE(r.path.empty());
  }

  PlanRequest tight = Request({0, -15, 0}, {0, 15, 180});
  // Three expansions cannot settle a 30 m trip that ends facing back. Running out of budget has
  // its own status, because it does not show that no path exists, as kNoPath does.
  tight.options.maxExpansions = 3;
  tight.options.analyticCandidates = 1;
  PlanResult r = PlanPath(grid, tight);
  EXPECT_EQ(r.status, PlanStatus::kBudgetExhausted) << r.reason;

  PlanRequest bad = Request({0, -15, 0}, {0, 15, 0});
  // A wheelbase of 9 m is longer than the whole 4.5 m car, so the request is refused as invalid.
  bad.car.wheelbase = 9;
  EXPECT_EQ(PlanPath(grid, bad).status, PlanStatus::kInvalidRequest);
}

TEST(PathPlanner, AGoalThatGrazesAnObstacleIsReachedWithinItsTolerance) {
  PlanningMap map = Field(-15, -15, 15, 15);
  AddBox(map, 0, 10, 3, 0.5f, 0, "bay end wall");  // face at z = 9.5
  CollisionGrid grid(map);
  // Nose 0.1 m short of the wall: the footprint with its 0.2 m margin overlaps it by 0.1 m.
  CarPose spot{0, 9.5f - 2.25f - 0.1f, 0};
  ASSERT_FALSE(grid.IsPoseFree(spot, CarShape{}));
  PlanRequest req = Request({0, -10, 0}, spot);
  // With 0.3 m the car may stop short, for instance at z = 7.0, where nose and margin end at 9.45.
  // With 0.05 m it gets back to 7.1 at best, and they still reach 9.55, past the wall's face.
  req.goal.positionTolerance = 0.3f;
  PlanResult r = PlanPath(grid, req);
  ExpectDrivable(grid, req, r);
  req.goal.positionTolerance = 0.05f;
  EXPECT_EQ(PlanPath(grid, req).status, PlanStatus::kGoalBlocked);
}

TEST(PathPlanner, StartWithinTheGoalToleranceIsAOnePointPath) {
  CollisionGrid grid(Field(-10, -10, 10, 10));
  // The start is 0.1 m and 2 degrees off the goal, close enough that no driving is needed, yet the
  // result still counts as a path.
  PlanRequest req = Request({0.1f, 0, 2}, {0, 0, 0});
  PlanResult r = PlanPath(grid, req);
  ExpectDrivable(grid, req, r);
  EXPECT_EQ(r.path.points.size(), 1u);
}

TEST(PathPlanner, APlannerGivesTheSameAnswerWhenReused) {
  PlanningMap map = Field(-20, -20, 20, 20);
  AddWall(map, -20, 0, 10, 0);
  CollisionGrid grid(map);
  PathPlanner planner;
  PlanRequest req = Request({-10, -10, 0}, {-10, 10, 180});
  PlanResult first = planner.Plan(grid, req);
  ExpectDrivable(grid, req, first);
  // An unrelated plan in between fills the planner with other search data; any of it that survived
  // into the next call would show up below.
  planner.Plan(grid, Request({5, 5, 0}, {-5, 15, 90}));
  PlanResult again = planner.Plan(grid, req);
  ASSERT_EQ(again.path.points.size(), first.path.points.size());
  // Equal expansion counts show that the search itself ran the same way, not just that it ended on
  // a similar path.
  EXPECT_EQ(again.stats.expansions, first.stats.expansions);
  EXPECT_FLOAT_EQ(again.path.length, first.path.length);
}

TEST(PathPlanner, PlannersOnSeveralThreadsShareOneGrid) {
  PlanningMap map = Field(-20, -20, 20, 20);
  AddWall(map, -20, -6, 12, -6);
  AddWall(map, -12, 6, 20, 6);
  const CollisionGrid grid(map);
  std::vector<PlanRequest> requests = {Request({-10, -14, 90}, {10, 14, 90}), Request({10, 14, 0}, {-10, -14, 180}),
                                       Request({0, 0, 90}, {-15, 15, 0}), Request({15, -15, 0}, {0, 0, 270})};
  // The parallel results are sized up front so that each thread writes its own element; growing
  // the vector from the threads would be a data race.
  std::vector<PlanResult> serial, parallel(requests.size());
  for (const PlanRequest& r : requests) serial.push_back(PlanPath(grid, r));
  std::vector<std::thread> threads;
  // The lambda takes i by value, since the loop changes it while threads are running. Each thread
  // makes its own PathPlanner, and only the const grid and the requests are shared.
  for (size_t i = 0; i < requests.size(); ++i)
    threads.emplace_back([&, i] { parallel[i] = PathPlanner().Plan(grid, requests[i]); });
  // Results may be read only after the joins, and destroying a thread that is still joinable would
  // end the program.
  for (std::thread& t : threads) t.join();
  for (size_t i = 0; i < requests.size(); ++i) {
    ASSERT_TRUE(serial[i].ok()) << serial[i].reason;
    EXPECT_EQ(parallel[i].stats.expansions, serial[i].stats.expansions);
    EXPECT_EQ(parallel[i].path.points.size(), serial[i].path.points.size());
    EXPECT_FLOAT_EQ(parallel[i].path.length, serial[i].path.length);
  }
}

}  // namespace
}  // namespace planning
