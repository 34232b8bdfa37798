// Reeds–Shepp words: every word the solver returns must actually arrive at the goal, and the shortest
// length must behave like a distance.
#include "planning/reeds_shepp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <vector>

namespace planning {
namespace {

// Drives the path with small Euler-midpoint steps, independently of the library's closed-form arcs.
PlanarState Integrate(const ReedsSheppPath& path, PlanarState s) {
  for (int i = 0; i < path.count; ++i) {
    double len = path.lengths[i];
    double dir = len < 0 ? -1.0 : 1.0;
    double kappa = path.Curvature(i);
    int steps = std::max(1, int(std::ceil(std::abs(len) / 0.01)));
    double ds = std::abs(len) / steps;
    for (int k = 0; k < steps; ++k) {
      double mid = s.heading + 0.5 * kappa * dir * ds;
      s.x += dir * ds * std::sin(mid);
      s.z += dir * ds * std::cos(mid);
      s.heading += kappa * dir * ds;
    }
  }
  return s;
}

struct Pair {
  PlanarState from, to;
  double radius;
};

std::vector<Pair> RandomPairs(unsigned seed, int count, double spread) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> pos(-spread, spread), ang(-kPi, kPi), rad(2.0, 8.0);
  std::vector<Pair> pairs;
  for (int i = 0; i < count; ++i)
    pairs.push_back({{pos(rng), pos(rng), ang(rng)}, {pos(rng), pos(rng), ang(rng)}, rad(rng)});
  return pairs;
}

std::vector<int> WordKey(const ReedsSheppPath& p) {
  std::vector<int> key;
  for (int i = 0; i < p.count; ++i) key.push_back(int(p.types[i]) * (p.lengths[i] < 0 ? -1 : 1));
  return key;
}

TEST(ReedsShepp, EveryWordOfEveryFamilyEndsAtTheGoal) {
  // Far goals exercise the straight words, near ones the four- and five-arc words.
  std::vector<Pair> pairs = RandomPairs(7, 300, 30.0);
  for (const Pair& p : RandomPairs(11, 300, 6.0)) pairs.push_back(p);

  std::set<RsFamily> families;
  std::set<std::vector<int>> words;
  std::vector<ReedsSheppPath> all;
  for (const Pair& p : pairs) {
    AllReedsSheppPaths(p.from, p.to, p.radius, all);
    ASSERT_FALSE(all.empty());
    for (const ReedsSheppPath& path : all) {
      PlanarState end = Integrate(path, p.from);
      ASSERT_NEAR(end.x, p.to.x, 2e-3) << "family " << int(path.family);
      ASSERT_NEAR(end.z, p.to.z, 2e-3) << "family " << int(path.family);
      ASSERT_NEAR(WrapAngle(end.heading - p.to.heading), 0.0, 1e-3) << "family " << int(path.family);
      PlanarState closed = ReedsSheppStateAt(path, p.from, path.length);
      ASSERT_NEAR(closed.x, p.to.x, 1e-6);
      ASSERT_NEAR(closed.z, p.to.z, 1e-6);
      double sum = 0;
      for (int i = 0; i < path.count; ++i) sum += std::abs(path.lengths[i]);
      ASSERT_NEAR(sum, path.length, 1e-9);
      families.insert(path.family);
      words.insert(WordKey(path));
    }
  }
  EXPECT_EQ(families.size(), size_t(kRsFamilyCount));
  // The table is broad enough to reach all 48 words (a word whose formula never solves would be missed).
  EXPECT_EQ(words.size(), 48u);
}

TEST(ReedsShepp, ShortestIsSymmetricAndNoShorterThanTheStraightDistance) {
  for (const Pair& p : RandomPairs(3, 400, 15.0)) {
    double ab = ReedsSheppDistance(p.from, p.to, p.radius);
    double ba = ReedsSheppDistance(p.to, p.from, p.radius);
    EXPECT_NEAR(ab, ba, 1e-6);
    EXPECT_GE(ab + 1e-9, std::hypot(p.to.x - p.from.x, p.to.z - p.from.z));
    ReedsSheppPath shortest = ShortestReedsSheppPath(p.from, p.to, p.radius);
    EXPECT_NEAR(shortest.length, ab, 1e-9);
    std::vector<ReedsSheppPath> all;
    AllReedsSheppPaths(p.from, p.to, p.radius, all);
    for (const ReedsSheppPath& path : all) EXPECT_GE(path.length + 1e-9, ab);
    // Mirroring both states across the z axis mirrors the path and keeps its length.
    PlanarState mf{-p.from.x, p.from.z, -p.from.heading}, mt{-p.to.x, p.to.z, -p.to.heading};
    EXPECT_NEAR(ReedsSheppDistance(mf, mt, p.radius), ab, 1e-6);
  }
}

TEST(ReedsShepp, StraightLinesAndArcsHaveTheirExactLength) {
  struct Case {
    double distance, heading;
  } cases[] = {{5.0, 0.0}, {12.5, 1.0}, {-7.0, -2.5}, {0.3, 3.0}};
  for (const Case& c : cases) {
    PlanarState from{1.0, -2.0, c.heading};
    PlanarState to = Advance(from, c.distance, 0.0);
    ReedsSheppPath path = ShortestReedsSheppPath(from, to, 4.0);
    EXPECT_NEAR(path.length, std::abs(c.distance), 1e-6);
    for (int i = 0; i < path.count; ++i)
      if (path.lengths[i] != 0) {
        EXPECT_EQ(path.types[i], RsSegment::kStraight);
        EXPECT_EQ(path.lengths[i] < 0, c.distance < 0);
      }
  }
  // A quarter circle at the full radius, forwards or backwards, is its own shortest path.
  for (double sign : {1.0, -1.0}) {
    PlanarState from{0, 0, 0.3};
    PlanarState to = Advance(from, sign * 0.5 * kPi * 5.0, 1.0 / 5.0);
    EXPECT_NEAR(ReedsSheppDistance(from, to, 5.0), 0.5 * kPi * 5.0, 1e-6);
  }
  EXPECT_EQ(ShortestReedsSheppPath({2, 3, 1}, {2, 3, 1}, 5.0).count, 0);
}

}  // namespace
}  // namespace planning
