#include "content/level_planning.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include "content/cars.h"
#include "content/level_object_parts.h"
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

// `animation`: the nearest animation description at or above `d` (a lift's ride).
void Collect(const ObjectDesc& d, const engine::Mat4& parent, bool parentActive, const nlohmann::json* animation,
             std::vector<LevelPiece>& out) {
  engine::Mat4 world = parent * LocalMatrix(d);
  bool active = parentActive && d.active;
  if (!d.animation.is_null()) animation = &d.animation;
  LiftTravel travel;
  if ((d.tag == "lift" || d.tag == "new_lifter") && animation)
    if (auto clip = FirstClipOf(*animation)) travel = LiftTravelOf(*clip);
  for (const ColliderDesc& c : d.colliders) {
    LevelPiece p;
    p.world = world;
    p.name = d.name;
    p.tag = d.tag;
    p.trigger = c.trigger;
    p.active = active;
    p.noParking = d.HasComponent("NoParking");
    p.firstPoint = d.HasComponent("OpenNextPoint");
    p.liftRise = travel.rise, p.liftSeconds = travel.seconds;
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
  for (const ObjectDesc& child : d.children) Collect(child, world, active, animation, out);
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
  Collect(level, engine::Mat4(1.0f), true, nullptr, pieces);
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

namespace {

// One floor of a level as the planner sees it.
struct Floor {
  float height = 0;
  LevelPlanningView view;
  std::unique_ptr<planning::CollisionGrid> grid;
  std::string problem;  // why it cannot be planned on
};

Floor FloorAt(const std::vector<LevelPiece>& pieces, float height) {
  Floor f;
  f.height = height;
  f.view = BuildPlanningView(pieces, height);
  if (f.view.map.bounds.maxX <= f.view.map.bounds.minX) {
    f.problem = height == 0 ? "no ground to drive on" : fmt::format("no floor to drive on at height {:.1f}", height);
    return f;
  }
  f.grid = std::make_unique<planning::CollisionGrid>(f.view.map);
  if (!f.grid->problem().empty()) f.problem = "level cannot be planned on: " + f.grid->problem();
  return f;
}

constexpr int kMaxLiftRides = 3;

}  // namespace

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
  Floor ground = FloorAt(pieces, 0);
  if (!ground.problem.empty()) {
    out.problem = ground.problem;
    return out;
  }
  if (ground.view.spots.empty() && ground.view.lifts.empty()) {
    bool anySpot = std::any_of(pieces.begin(), pieces.end(), [](const LevelPiece& p) {
      return !p.trigger && (p.tag == "Finish" || p.tag == "Finish2");
    });
    out.problem = anySpot ? "no parking spot on the ground and no lift up to one" : "no parking spot";
    return out;
  }
  const planning::CollisionGrid& grid = *ground.grid;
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
      out.problem = fmt::format("{} {} is blocked by {}", what, Pose(pose), planning::DescribeBlocker(b, ground.view.map));
      return out;
    }
  }
  planning::PathPlanner planner;
  // Each leg's drive time at the autopilot's speeds, smoothed on the floor it was planned on.
  std::vector<float> legSeconds;
  auto addLeg = [&](const Floor& f, planning::PlanResult r) {
    planning::PlannedPath smooth = planning::SmoothPath(r.path, *f.grid, car);
    planning::AssignTargetSpeeds(smooth);
    legSeconds.push_back(planning::EstimateDriveTime(smooth));
    out.legs.push_back(std::move(r));
  };
  auto plan = [&](const Floor& f, const planning::CarPose& from, const planning::PlanGoal& to, std::string& why) {
    planning::PlanResult r = planner.Plan(*f.grid, {car, from, to, {}});
    if (!r.ok()) why = r.reason;
    return r;
  };
  // From `from` on the ground to a free spot, riding lifts up while the floor has no spot of its own.
  // Returns the problem, or empty with the legs appended.
  auto driveToSpot = [&](planning::CarPose from, const std::string& label, float& liftSeconds) -> std::string {
    Floor upper;
    const Floor* floor = &ground;
    std::string where = label;
    for (int ride = 0;; ++ride) {
      // The spot the level ends on: a shown one, else a hidden second point. Only free spots count.
      std::vector<planning::PlanGoal> freeSpots;
      std::string spotBlock;
      for (const planning::PlanGoal& g : floor->view.spots) {
        planning::Blocker b = floor->grid->FindBlocker(g.pose, car);
        if (b.kind == planning::BlockerKind::kNone) {
          freeSpots.push_back(g);
        } else if (spotBlock.empty()) {
          spotBlock = fmt::format("parking spot {} is blocked by {}", Pose(g.pose), planning::DescribeBlocker(b, floor->view.map));
        }
      }
      std::string why;
      for (const planning::PlanGoal& g : freeSpots) {
        planning::PlanResult r = plan(*floor, from, g, why);
        if (r.ok()) {
          addLeg(*floor, std::move(r));
          return "";
        }
      }
      if (!freeSpots.empty() || floor->view.lifts.empty() || ride == kMaxLiftRides) {
        if (freeSpots.empty() && !spotBlock.empty()) return spotBlock;
        if (freeSpots.empty()) return fmt::format("no parking spot on the floor at height {:.1f}", floor->height);
        return fmt::format("no drive for the largest car from the {} to the spot: {}", where, why);
      }
      // Up a lift: driven onto forwards, ridden up, left forwards on the floor above.
      const LevelLift* taken = nullptr;
      for (const LevelLift& lift : floor->view.lifts) {
        planning::PlanResult r = plan(*floor, from, GoalForLift(lift, car), why);
        if (!r.ok()) continue;
        from = LiftRidePose(lift, car);  // where the block stops the car
        addLeg(*floor, std::move(r));
        taken = &lift;
        break;
      }
      if (!taken) return fmt::format("no drive for the largest car from the {} to a lift: {}", where, why);
      liftSeconds += taken->seconds;
      where = "top of lift " + taken->name;
      float height = floor->height + taken->rise;
      upper = FloorAt(pieces, height);
      if (!upper.problem.empty()) return fmt::format("{}: {}", where, upper.problem);
      planning::Blocker b = upper.grid->FindBlocker(from, car);
      if (b.kind != planning::BlockerKind::kNone)
        return fmt::format("the car at the {} is blocked by {}", where, planning::DescribeBlocker(b, upper.view.map));
      floor = &upper;
    }
  };
  size_t playerLegs = 0;
  float liftSeconds = 0;
  for (size_t s = 0; s < starts.size(); ++s) {
    planning::CarPose from = starts[s].second;
    std::string label = starts[s].first;
    if (twoPoint && s == 0) {
      std::string why;
      planning::PlanResult first =
          ground.view.firstPoints.empty() ? planning::PlanResult{} : plan(ground, from, ground.view.firstPoints[0], why);
      if (!first.ok()) {
        out.problem = fmt::format("no drive from the {} to the first point: {}", label, why);
        return out;
      }
      from = {first.path.points.back().x, first.path.points.back().z, first.path.points.back().yaw};
      addLeg(ground, std::move(first));
      label = "first point";
    }
    float rides = 0;
    out.problem = driveToSpot(from, label, rides);
    if (!out.problem.empty()) return out;
    if (s == 0) playerLegs = out.legs.size(), liftSeconds = rides;
  }
  // The player's drive time with the lift rides (the opponent's legs are not the player's).
  out.driveSeconds = liftSeconds;
  for (size_t i = 0; i < playerLegs; ++i) out.driveSeconds += legSeconds[i];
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
