/*
 * Measures a level: a digest of its layout, how tight its parking spot is, and a difficulty score
 * taken from a solved drive. MeasureLevel runs SolveLevel first, adds up the player's legs, finds
 * the bay margin or the parallel gap, and passes the filled LevelMeasure to DifficultyScore last.
 * RankCorrelation stands apart and compares two lists of numbers by order alone.
 */
#include "content/level_measure.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "content/level_planning.h"
#include "level/LevelPlanning.h"
#include "planning/collision_grid.h"

namespace content {

namespace {

bool IsSpotTag(const std::string& tag) { return tag == "Finish" || tag == "Finish2"; }

// The width between the guide lines of every spot root under `d` (a root holds the parking box and
// has its guides, two groups, as child 1).
void CollectBayWidths(const ObjectDesc& d, std::vector<float>& out) {
  // Only direct children are checked, so the match is the box's immediate parent.
  bool isSpotRoot = std::any_of(d.children.begin(), d.children.end(), [](const ObjectDesc& c) {
    return IsSpotTag(c.tag) || c.HasComponent("OpenNextPoint");
  });
  if (isSpotRoot && d.children.size() > 1 && d.children[1].children.size() >= 2) {
    const ObjectDesc& guides = d.children[1];
    // The root's scale changes the width, but its position and rotation can't, so they are left
    // out. Guides at x = -1.5 and 1.5 under a root scaled by 0.9 give 2.7.
    engine::Mat4 m = glm::scale(engine::Mat4(1.0f), d.scale) * LocalMatrix(guides);
    engine::Vec3 a(m * glm::vec4(guides.children[0].position, 1.0f));
    engine::Vec3 b(m * glm::vec4(guides.children[1].position, 1.0f));
    out.push_back(glm::length(a - b));
  }
  // Goes on below a spot root as well, so nested spots are found too.
  for (const ObjectDesc& c : d.children) CollectBayWidths(c, out);
}

bool HasFirstPoint(const ObjectDesc& d) {
  return d.HasComponent("OpenNextPoint") || std::any_of(d.children.begin(), d.children.end(), HasFirstPoint);
}

// How far a box as wide as the car, along the goal's heading from its centre, reaches forwards and
// backwards before it meets something: the length of the gap the spot lies in.
float GapLength(const planning::CollisionGrid& grid, const planning::CarPose& at, const planning::CarShape& car) {
  // Lengths grow in steps of 0.02, and each direction stops at 20, so open ground gives a result
  // near 40 instead of an endless search.
  constexpr double kStep = 0.02, kReach = 20.0;
  double heading = planning::DegToRad(at.yaw);
  planning::Vec2d centre{at.x, at.z}, ahead = planning::Forward(heading);
  double total = 0;
  for (int side = -1; side <= 1; side += 2) {
    double reach = kStep;
    while (reach < kReach) {
      // The box is centred at half the reach with a half length of reach / 2, so it always starts
      // at the spot's centre and grows away from it.
      planning::Vec2d mid = centre + ahead * (side * reach / 2);
      if (!grid.IsBoxFree(planning::MakeBox(mid, car.width / 2, reach / 2, heading))) break;
      reach += kStep;
    }
    // Takes back the step that hit. An obstacle 3.01 ahead fails at 3.02 and adds 3.00; one
    // touching the centre adds 0.
    total += reach - kStep;
  }
  return float(total);
}

void AddLine(std::vector<std::string>& lines, const std::string& what, engine::Vec3 p, engine::Vec3 s, float yaw) {
  // Rounding to hundredths, and the yaw to tenths of a degree, keeps float noise out of the
  // digest: 1.234 becomes 123.
  auto cm = [](float v) { return long(std::lround(v * 100.0f)); };
  lines.push_back(fmt::format("{} {} {} {} {} {} {} {}", what, cm(p.x), cm(p.y), cm(p.z), cm(s.x), cm(s.y), cm(s.z),
                              long(std::lround(yaw * 10.0f))));
}

}  // namespace

std::string LayoutDigest(const ObjectDesc& level) {
  std::vector<std::string> lines;
  for (const LevelPiece& p : PiecesOfDesc(level)) {
    engine::Vec3 centre(p.world * glm::vec4(p.center, 1.0f));
    engine::Vec3 size = p.round ? engine::Vec3(p.radius * 2, p.height, p.radius * 2) : p.size;
    // The column lengths of the world matrix are the piece's scale, with rotation removed.
    engine::Vec3 scale(glm::length(engine::Vec3(p.world[0])), glm::length(engine::Vec3(p.world[1])),
                       glm::length(engine::Vec3(p.world[2])));
    engine::Vec3 fwd(p.world * glm::vec4(0, 0, 1, 0));
    // Only the heading is recorded; forward along +X gives 90.
    float yaw = std::atan2(fwd.x, fwd.z) * engine::kDegreesPerRadian;
    AddLine(lines, p.tag + (p.trigger ? "/trigger" : ""), centre, size * scale, yaw);
  }
  for (const ObjectDesc& c : level.children)
    if (c.name == "StartPoint" || c.name == "OpponentStart") AddLine(lines, c.name, c.position, {0, 0, 0}, c.rotation.y);
  // Sorting makes the digest independent of the order of pieces in the level file.
  std::sort(lines.begin(), lines.end());
  uint64_t hash = 1469598103934665603ull;  // FNV-1a
  // The newline marks where a line ends, and the uint8_t cast gives the same hash whether char is
  // signed or not.
  for (const std::string& line : lines)
    for (char c : line + "\n") hash = (hash ^ uint8_t(c)) * 1099511628211ull;
  return fmt::format("{:016x}", hash);
}

float DifficultyScore(const LevelMeasure& m) {
  auto clamp = [](double v, double hi) { return std::clamp(v, 0.0, hi); };
  double score = 1.5 * m.cusps;
  // A parallel ratio takes precedence over a bay margin. A ratio of 1.5 adds 3 * 0.7 / 0.9 = 2.33,
  // 2.2 or more adds nothing, and the cap is 3.6.
  if (m.parallelRatio) score += 3.0 * clamp((2.2 - *m.parallelRatio) / 0.9, 1.2);
  else if (m.bayMargin) score += 3.0 * clamp((1.2 - *m.bayMargin) / 0.85, 1.2);
  // Adds 2 at a clearance of 0.25 or less, falling to 0 at 1 metre.
  score += 2.0 * clamp((1.0 - m.minClearanceMetres) / 0.75, 1.0);
  score += m.pathMetres / 30.0;
  // The test for a positive limit avoids dividing by zero. A 45 second drive against a limit of 60
  // adds 3.
  if (m.limitSeconds && *m.limitSeconds > 0) score += 4.0 * m.driveSeconds / *m.limitSeconds;
  return float(std::round(score * 100.0) / 100.0);
}

LevelMeasure MeasureLevel(const LevelFile& file, int index, int scene, const planning::CarShape& car) {
  LevelMeasure m;
  const ObjectDesc& level = file.levels[size_t(index)];
  m.kind = level.kind;
  // Set before solving, so a level that can't be solved still reports its kind and digest.
  m.digest = LayoutDigest(level);
  LevelSolution s = SolveLevel(file, index, scene, car);
  if (!s.problem.empty()) {
    m.problem = s.problem;
    return m;
  }
  // Starts at the largest float so the first leg replaces it. With no player legs it stays there
  // and adds nothing to the score.
  m.minClearanceMetres = std::numeric_limits<float>::max();
  for (size_t i = 0; i < s.playerLegs; ++i) {
    m.cusps += int(s.legs[i].path.directionChanges());
    m.pathMetres += s.legs[i].path.length;
    m.minClearanceMetres = std::min(m.minClearanceMetres, s.legClearance[i]);
  }
  m.driveSeconds = s.driveSeconds;
  if (const ComponentDesc* limit = level.FindComponent("MyTime")) m.limitSeconds = limit->params.value("levelTime", 0.0f);

  std::vector<float> widths;
  CollectBayWidths(level, widths);
  // The second spot is kept once per file, so it counts only for levels that hold an
  // OpenNextPoint.
  if (file.secondpoint && HasFirstPoint(level)) CollectBayWidths(*file.secondpoint, widths);
  // The narrowest bay decides. The margin is the room on both sides together: a 2.8 bay and a 1.8
  // car leave 1.0.
  if (!widths.empty()) m.bayMargin = *std::min_element(widths.begin(), widths.end()) - car.width;
  if (level.kind == "parallel" && s.playerLegs > 0) {
    // The gap the drive ends in, on the ground as the checker saw it.
    const planning::PathPoint& end = s.legs[s.playerLegs - 1].path.points.back();
    std::vector<LevelPiece> pieces = PiecesOfDesc(level);
    planning::CollisionGrid grid(BuildPlanningView(pieces, 0).map);
    planning::CarPose at{end.x, end.z, end.yaw};
    m.parallelRatio = GapLength(grid, at, car) / car.length;
    // Guide width says little about a parallel spot, so only the gap in car lengths is kept; 6.3
    // for a 4.2 car is 1.5.
    m.bayMargin.reset();
  }
  m.score = DifficultyScore(m);
  return m;
}

double RankCorrelation(const std::vector<double>& a, const std::vector<double>& b) {
  // Extra values in the longer list are ignored, and fewer than two pairs give 0.
  size_t n = std::min(a.size(), b.size());
  if (n < 2) return 0;
  auto ranks = [n](const std::vector<double>& v) {
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t i, size_t j) { return v[i] < v[j]; });
    std::vector<double> r(n);
    // Equal values share the mean of their ranks, counted from 1: {5, 7, 7, 9} gets 1, 2.5, 2.5,
    // 4.
    for (size_t i = 0; i < n;) {
      size_t j = i;
      while (j + 1 < n && v[order[j + 1]] == v[order[i]]) ++j;
      for (size_t k = i; k <= j; ++k) r[order[k]] = (double(i) + double(j)) / 2.0 + 1.0;
      i = j + 1;
    }
    return r;
  };
  std::vector<double> ra = ranks(a), rb = ranks(b);
  double ma = std::accumulate(ra.begin(), ra.end(), 0.0) / double(n), mb = std::accumulate(rb.begin(), rb.end(), 0.0) / double(n);
  double cov = 0, va = 0, vb = 0;
  for (size_t i = 0; i < n; ++i) {
    cov += (ra[i] - ma) * (rb[i] - mb);
    va += (ra[i] - ma) * (ra[i] - ma);
    vb += (rb[i] - mb) * (rb[i] - mb);
  }
  // A list whose values are all equal has no spread, and dividing by it would give NaN.
  if (va == 0 || vb == 0) return 0;
  return cov / std::sqrt(va * vb);
}

}  // namespace content
