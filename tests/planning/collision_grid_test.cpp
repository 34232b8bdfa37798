// The collision grid's fast answers must equal brute-force geometry, and its queries must measure
// what they say.
#include "planning/collision_grid.h"

#include <gtest/gtest.h>

#include <random>

#include "planning_fixture.h"

namespace planning {
namespace {

using test::AddBox;
using test::Field;

// The seed makes a map repeatable within one build, but the standard leaves the distributions'
// output to the library, so tests must not count on exact positions. A centre at 18 with a
// half-size of 3 reaches 21, so some obstacles may stick out past the field's edge at 20.
PlanningMap Cluttered(unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> pos(-18, 18), size(0.2f, 3.0f), yaw(-180, 180);
  PlanningMap map = Field(-20, -20, 20, 20);
  for (int i = 0; i < 40; ++i) AddBox(map, pos(rng), pos(rng), size(rng), size(rng), yaw(rng));
  for (int i = 0; i < 15; ++i) map.circles.push_back({pos(rng), pos(rng), 0.5f * size(rng)});
  return map;
}

// Measures to obstacles only, not to the bounds, and returns 1e9 for a map without any. Inside a
// circle the difference goes negative and is clamped: 0.4 m from the centre of a 1 m circle gives
// -0.6, hence 0.
double ExactObstacleDistance(const PlanningMap& map, Vec2d p) {
  double best = 1e9;
  for (const BoxObstacle& o : map.boxes)
    best = std::min(best, PointBoxDistance(p, MakeBox({o.x, o.z}, o.halfX, o.halfZ, DegToRad(o.yaw))));
  for (const CircleObstacle& o : map.circles) best = std::min(best, std::max(0.0, Length(p - Vec2d{o.x, o.z}) - o.radius));
  return best;
}

TEST(CollisionGrid, FastCheckAgreesWithBruteForceEverywhere) {
  for (float cell : {0.1f, 0.25f}) {
    SCOPED_TRACE(cell);
    PlanningMap map = Cluttered(5);
    CollisionGrid grid(map, {cell, 3.0f});
    std::mt19937 rng(9);
    // Centres reach 21, one metre past the field's edge, so leaving the bounds is sampled as well
    // as hitting obstacles.
    std::uniform_real_distribution<double> pos(-21, 21), heading(-kPi, kPi), half(0.3, 3.0);
    int free = 0, blocked = 0;
    for (int i = 0; i < 20000; ++i) {
      OrientedBox fp = MakeBox({pos(rng), pos(rng)}, half(rng), half(rng), heading(rng));
      bool fast = grid.IsBoxFree(fp);
      Blocker exact = grid.FindBoxBlocker(fp);
      ASSERT_EQ(fast, exact.kind == BlockerKind::kNone) << "sample " << i;
      (fast ? free : blocked)++;
    }
    // Agreement would prove little if nearly all samples fell on one side, so both answers must
    // turn up often.
    EXPECT_GT(free, 1000);
    EXPECT_GT(blocked, 1000);
  }
}

TEST(CollisionGrid, DistanceBoundNeverExceedsTheTrueDistance) {
  PlanningMap map = Cluttered(8);
  CollisionGrid grid(map);
  std::mt19937 rng(2);
  std::uniform_real_distribution<double> pos(-20, 20);
  double slackSum = 0;
  for (int i = 0; i < 5000; ++i) {
    Vec2d p{pos(rng), pos(rng)};
    double exact = ExactObstacleDistance(map, p), bound = grid.ObstacleDistanceBound(p);
    ASSERT_LE(bound, exact + 1e-6) << p.x << "," << p.z;
    // The assertion above keeps each term at or above -1e-6, so samples cannot cancel one another
    // out in the average.
    slackSum += exact - bound;
  }
  // A lower bound of zero would be safe but useless: on average it is within a few cells.
  EXPECT_LT(slackSum / 5000, 4 * grid.cellSize());
}

TEST(CollisionGrid, BoxDistanceMatchesDenseEdgeSampling) {
  std::mt19937 rng(4);
  std::uniform_real_distribution<double> pos(-4, 4), half(0.2, 2.0), heading(-kPi, kPi);
  for (int i = 0; i < 500; ++i) {
    OrientedBox a = MakeBox({pos(rng), pos(rng)}, half(rng), half(rng), heading(rng));
    OrientedBox b = MakeBox({pos(rng), pos(rng)}, half(rng), half(rng), heading(rng));
    double sampled = 1e9;
    // A centre inside the other box proves an overlap, so exactly 0 can be demanded. Boxes that
    // merely cross at a corner take the sampled branch.
    bool inside = BoxContainsPoint(a, b.centre) || BoxContainsPoint(b, a.centre);
    // The closest pair of points between two separate boxes includes a corner of one of them, and
    // it may be either, so both outlines are walked.
    for (const auto& [from, to] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
      auto c = Corners(*from);
      for (int e = 0; e < 4; ++e)
        for (int k = 0; k <= 400; ++k) {
          // The modulo closes the outline from corner 3 back to corner 0. The longest edge is 4 m,
          // so 400 steps put samples at most 0.01 m apart, which is the tolerance used below.
          Vec2d p = c[e] + (c[(e + 1) % 4] - c[e]) * (k / 400.0);
          sampled = std::min(sampled, PointBoxDistance(p, *to));
        }
    }
    double d = BoxBoxDistance(a, b);
    EXPECT_EQ(BoxesOverlap(a, b), d == 0.0);
    if (inside) {
      EXPECT_EQ(d, 0.0);
    } else {
      EXPECT_NEAR(d, sampled, 0.01);
    }
  }
}

TEST(CollisionGrid, ClearanceMeasuresTheBareBody) {
  PlanningMap map = Field(-20, -20, 20, 20);
  AddBox(map, 0, 10, 5, 0.5f, 0, "wall");  // face at z = 9.5
  map.circles.push_back({10, 0, 1, "bollard"});
  CollisionGrid grid(map);
  CarShape car;  // 4.5 x 1.9, margin 0.2
  // Clearance runs from the bare body, without the margin. In the bollard row the car stands at x
  // = 7.75, its side is at 7.75 + 0.95 = 8.7 and the circle begins at 9, which leaves 0.3.
  struct Case {
    CarPose pose;
    float clearance;
  } cases[] = {
      {{0, 9.5f - 2.25f - 1.234f, 0}, 1.234f},           // nose 1.234 m from the wall
      {{0, 9.5f - 0.95f - 0.5f, 90}, 0.5f},              // side-on, 0.5 m
      {{10 - 1 - 0.95f - 0.3f, 0, 0}, 0.3f},             // beside the bollard
      {{-20 + 0.95f + 0.7f, -5, 0}, 0.7f},               // from the bounds edge
      {{0, 8, 0}, 0.0f},                                 // through the wall
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(grid.FindClearance(c.pose, car), c.clearance, 1e-4) << c.pose.x << "," << c.pose.z;
    // Being free is stricter than not touching: the gap must exceed the 0.2 m margin.
    EXPECT_EQ(grid.IsPoseFree(c.pose, car), c.clearance > car.margin);
  }
  // A free pose always leaves at least the margin.
  std::mt19937 rng(1);
  std::uniform_real_distribution<float> pos(-19, 19), yaw(-180, 180);
  for (int i = 0; i < 2000; ++i) {
    CarPose p{pos(rng), pos(rng), yaw(rng)};
    if (grid.IsPoseFree(p, car)) {
      EXPECT_GE(grid.FindClearance(p, car), car.margin - 1e-4f);
    }
  }
}

TEST(CollisionGrid, BlockerNamesTheObstacleAndBadMapsBlockEverything) {
  PlanningMap map = Field(-10, -10, 10, 10);
  AddBox(map, 5, 5, 1, 1, 0, "crate");
  map.circles.push_back({-5, -5, 1, "tree"});
  CollisionGrid grid(map);
  CarShape car;
  Blocker box = grid.FindBlocker({5, 5, 30}, car);
  EXPECT_EQ(box.kind, BlockerKind::kBox);
  // The index is the obstacle's place in its own list, boxes and circles counted separately, and
  // the name is looked up in the map passed in, so that must be the map the grid was built from.
  EXPECT_EQ(DescribeBlocker(box, map), "box 0 'crate'");
  EXPECT_EQ(DescribeBlocker(grid.FindBlocker({-5, -4, 0}, car), map), "circle 0 'tree'");
  // Half the width takes the side to 9.5 + 0.95 = 10.45, past the edge at 10.
  EXPECT_EQ(grid.FindBlocker({9.5f, 0, 0}, car).kind, BlockerKind::kOutOfBounds);
  EXPECT_EQ(grid.FindBlocker({0, 0, 0}, car).kind, BlockerKind::kNone);

  // Zero width, as minX equals maxX. Such a grid still answers queries, but reports the pose as
  // not free.
  PlanningMap bad = Field(5, 5, 5, 9);
  CollisionGrid none(bad);
  EXPECT_FALSE(none.problem().empty());
  EXPECT_FALSE(none.IsPoseFree({5, 7, 0}, car));
  PlanningMap negative = Field(-10, -10, 10, 10);
  AddBox(negative, 0, 0, -1, 1);
  EXPECT_FALSE(CollisionGrid(negative).problem().empty());
}

}  // namespace
}  // namespace planning
