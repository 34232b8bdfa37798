#include "content/level_planning.h"

#include <fmt/format.h>

#include <algorithm>

#include "content/cars.h"
#include "level/LevelRules.h"
#include "planning/path_smoother.h"
#include "planning/speed_profile.h"

namespace content {

namespace {

engine::Mat4 LocalMatrix(const ObjectDesc& d) {
  engine::Mat4 m = glm::translate(engine::Mat4(1.0f), d.position);
  m = m * glm::mat4_cast(engine::EulerDegrees(d.rotation));
  return glm::scale(m, d.scale);
}

void Collect(const ObjectDesc& d, const engine::Mat4& parent, bool parentActive, std::vector<LevelPiece>& out) {
  engine::Mat4 world = parent * LocalMatrix(d);
  bool active = parentActive && d.active;
  for (const ColliderDesc& c : d.colliders) {
    LevelPiece p;
    p.world = world;
    p.name = d.name;
    p.tag = d.tag;
    p.trigger = c.trigger;
    p.active = active;
    p.noParking = d.HasComponent("NoParking");
    p.firstPoint = d.HasComponent("OpenNextPoint");
    p.center = c.center;
    if (c.shape == "box" || c.shape == "mesh") {
      p.size = c.size;
    } else {
      p.round = true;
      p.radius = c.radius;
      p.height = c.shape == "sphere" ? 2 * c.radius : c.height;
    }
    out.push_back(std::move(p));
  }
  for (const ObjectDesc& child : d.children) Collect(child, world, active, out);
}

planning::CarPose PoseOfDesc(const ObjectDesc& level, const ObjectDesc& point) {
  engine::Mat4 m = LocalMatrix(level) * LocalMatrix(point);
  engine::Vec3 p = engine::Vec3(m * glm::vec4(0, 0, 0, 1));
  engine::Vec3 f = engine::Vec3(m * glm::vec4(0, 0, 1, 0));
  return {p.x, p.z, std::atan2(f.x, f.z) * 57.2957795f};
}

std::string Pose(const planning::CarPose& p) { return fmt::format("({:.1f}, {:.1f})", p.x, p.z); }

}  // namespace

std::vector<LevelPiece> PiecesOfDesc(const ObjectDesc& level) {
  std::vector<LevelPiece> pieces;
  Collect(level, engine::Mat4(1.0f), true, pieces);
  return pieces;
}

planning::CarShape LargestCarShape() {
  const CarSpec* largest = &CarSpecFor(0);
  for (int i = 1; i < kCarCount; ++i)
    if (CarSpecFor(i).length * CarSpecFor(i).width > largest->length * largest->width) largest = &CarSpecFor(i);
  planning::CarShape car;
  car.length = largest->length;
  car.width = largest->width;
  car.wheelbase = largest->wheelbase;
  // As the autopilot plans it: a little wider than the steering lock allows.
  car.minTurningRadius = largest->wheelbase / std::tan(largest->maxSteerAngle / 57.2957795f) * kTurnRadiusSlack;
  car.margin = kCheckMargin;
  return car;
}

LevelSolution SolveLevel(const LevelFile& file, int index, int scene, const planning::CarShape& car) {
  LevelSolution out;
  const ObjectDesc& level = file.levels[size_t(index)];
  std::vector<LevelPiece> pieces = PiecesOfDesc(level);
  bool twoPoint = std::any_of(pieces.begin(), pieces.end(), [](const LevelPiece& p) { return p.firstPoint; });
  if (twoPoint && file.secondpoint) {
    std::vector<LevelPiece> second = PiecesOfDesc(*file.secondpoint);
    for (LevelPiece& p : second) p.active = true;
    pieces.insert(pieces.end(), second.begin(), second.end());
  }
  LevelPlanningView view = BuildPlanningView(pieces);
  if (view.map.bounds.maxX <= view.map.bounds.minX) {
    out.problem = "no ground to drive on";
    return out;
  }
  if (view.spots.empty()) {
    out.problem = "no parking spot";
    return out;
  }
  planning::CollisionGrid grid(view.map);
  if (!grid.problem().empty()) {
    out.problem = "level cannot be planned on: " + grid.problem();
    return out;
  }
  std::vector<std::pair<std::string, planning::CarPose>> starts;
  starts.emplace_back("start point", PoseOfDesc(level, level.children[0]));
  if (SceneRules::ForScene(scene).needsOpponentStart) {
    if (level.children.size() < 2 || level.children[1].name != "OpponentStart") {
      out.problem = "no opponent start point (child 1 'OpponentStart')";
      return out;
    }
    starts.emplace_back("opponent start", PoseOfDesc(level, level.children[1]));
  }
  for (auto& [what, pose] : starts) {
    planning::Blocker b = grid.FindBlocker(pose, car);
    if (b.kind == planning::BlockerKind::kOutOfBounds) {
      out.problem = fmt::format("{} {} is outside the level", what, Pose(pose));
      return out;
    }
    if (b.kind != planning::BlockerKind::kNone) {
      out.problem = fmt::format("{} {} is blocked by {}", what, Pose(pose), planning::DescribeBlocker(b, view.map));
      return out;
    }
  }
  // The spot the level ends on: a shown one, else a hidden second point. Only free spots count.
  std::vector<planning::PlanGoal> freeSpots;
  std::string spotBlock;
  for (const planning::PlanGoal& g : view.spots) {
    planning::Blocker b = grid.FindBlocker(g.pose, car);
    if (b.kind == planning::BlockerKind::kNone) {
      freeSpots.push_back(g);
    } else if (spotBlock.empty()) {
      spotBlock = fmt::format("parking spot {} is blocked by {}", Pose(g.pose), planning::DescribeBlocker(b, view.map));
    }
  }
  if (freeSpots.empty()) {
    out.problem = spotBlock;
    return out;
  }
  planning::PathPlanner planner;
  auto plan = [&](const planning::CarPose& from, const planning::PlanGoal& to, std::string& why) {
    planning::PlanRequest req{car, from, to, {}};
    planning::PlanResult r = planner.Plan(grid, req);
    if (!r.ok()) why = r.reason;
    return r;
  };
  for (size_t s = 0; s < starts.size(); ++s) {
    planning::CarPose from = starts[s].second;
    std::string label = starts[s].first;
    if (twoPoint && s == 0) {
      std::string why;
      planning::PlanResult first = view.firstPoints.empty() ? planning::PlanResult{} : plan(from, view.firstPoints[0], why);
      if (!first.ok()) {
        out.problem = fmt::format("no drive from the {} to the first point: {}", label, why);
        return out;
      }
      from = {first.path.points.back().x, first.path.points.back().z, first.path.points.back().yaw};
      out.legs.push_back(std::move(first));
      label = "first point";
    }
    std::string why;
    bool found = false;
    for (const planning::PlanGoal& g : freeSpots) {
      planning::PlanResult r = plan(from, g, why);
      if (r.ok()) {
        out.legs.push_back(std::move(r));
        found = true;
        break;
      }
    }
    if (!found) {
      out.problem = fmt::format("no drive for the largest car from the {} to the spot: {}", label, why);
      return out;
    }
  }
  // The player's drive time at the autopilot's speeds (the opponent's leg is not the player's).
  size_t playerLegs = twoPoint ? 2 : 1;
  for (size_t i = 0; i < playerLegs && i < out.legs.size(); ++i) {
    planning::PlannedPath smooth = planning::SmoothPath(out.legs[i].path, grid, car);
    planning::AssignTargetSpeeds(smooth);
    out.driveSeconds += planning::EstimateDriveTime(smooth);
  }
  if (const ComponentDesc* limit = level.FindComponent("MyTime")) {
    float seconds = limit->params.value("levelTime", 0.0f);
    if (seconds < out.driveSeconds) {
      out.problem = fmt::format("time limit {:.0f} s is below the planned drive of {:.1f} s", seconds, out.driveSeconds);
      return out;
    }
  }
  return out;
}

}  // namespace content
