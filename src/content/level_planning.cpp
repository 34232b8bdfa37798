/*
 * Turns a parsed level description into a verdict on whether a car can be parked in it, with the
 * drives that prove it. Collect flattens the object tree into pieces, FloorAt turns the pieces
 * near one height into a map and a grid, and LevelSolver plans legs across such floors, going up
 * by lift where a floor offers no spot. SolveLevel runs these in that order and stops at the first
 * problem, which it reports as text. The solver gathers legs, times and lift seconds over
 * successive calls, so the player's start has to be driven first for his share to be told apart.
 */
#include "content/level_planning.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "content/cars.h"
#include "content/level_animation.h"
#include "planning/path_smoother.h"
#include "planning/speed_profile.h"
#include "state/LevelRules.h"

namespace content {

// Scale acts on a point first, then rotation, then translation, because glm multiplies each new
// factor on the right. With scale 2 and position x = 10, a local x of 1 lands at 12, not 22.
engine::Mat4 LocalMatrix(const ObjectDesc& d) {
  engine::Mat4 m = glm::translate(engine::Mat4(1.0f), d.position);
  m = m * glm::mat4_cast(engine::EulerDegrees(d.rotation));
  return glm::scale(m, d.scale);
}

namespace {

// `animation`: the nearest animation description at or above `d` (a lift's ride).
void Collect(const ObjectDesc& d, const engine::Mat4& parent, bool parentActive, const nlohmann::json* animation,
             std::vector<LevelPiece>& out) {
  // Children get `world` as their parent, so a pose is the product of the matrices from the root
  // down. Active state and the nearest animation are handed down the same way, while the tag and
  // the component flags come from the object itself.
  engine::Mat4 world = parent * LocalMatrix(d);
  bool active = parentActive && d.active;
  if (!d.animation.is_null()) animation = &d.animation;
  LiftTravel travel;
  // The clip may belong to an ancestor, since the tagged object can be a platform inside an
  // animated group. Without a tag or a clip the travel keeps its defaults.
  if ((d.tag == "lift" || d.tag == "new_lifter") && animation)
    if (auto clip = FirstClipOf(*animation)) travel = LiftTravelOf(*clip);
  // A moving obstacle: the places its own looping clip slides it through.
  std::vector<engine::Mat4> sweep;
  // Unlike the lift's, this clip must be the object's own. It is placed in the parent's frame, so
  // `parent` goes in instead of `world`, which already contains the object's resting position.
  if (!d.animation.is_null())
    if (auto clip = FirstClipOf(d.animation)) sweep = SweepOf(*clip, parent, engine::EulerDegrees(d.rotation), d.scale);
  for (const ColliderDesc& c : d.colliders) {
    LevelPiece p;
    p.sweep = sweep;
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
      // Other shapes are upright rounds. A sphere has no height of its own, so its diameter stands
      // in: radius 0.5 gives height 1.
      p.round = true;
      p.radius = c.radius;
      p.height = c.shape == "sphere" ? 2 * c.radius : c.height;
    }
    out.push_back(std::move(p));
  }
  for (const ObjectDesc& child : d.children) Collect(child, world, active, animation, out);
}

// `point` must be a direct child of the level root, as just these two matrices are multiplied. The
// w of 1 lets the origin pick up the translation, and the w of 0 keeps it out of the forward
// direction. Yaw is 0 along +Z and 90 along +X, hence x before z in atan2.
planning::CarPose PoseOfDesc(const ObjectDesc& level, const ObjectDesc& point) {
  engine::Mat4 m = LocalMatrix(level) * LocalMatrix(point);
  engine::Vec3 p = engine::Vec3(m * glm::vec4(0, 0, 0, 1));
  engine::Vec3 f = engine::Vec3(m * glm::vec4(0, 0, 1, 0));
  return {p.x, p.z, std::atan2(f.x, f.z) * engine::kDegreesPerRadian};
}

std::string Pose(const planning::CarPose& p) { return fmt::format("({:.1f}, {:.1f})", p.x, p.z); }

}  // namespace

std::vector<LevelPiece> PiecesOfDesc(const ObjectDesc& level) {
  std::vector<LevelPiece> pieces;
  Collect(level, engine::Mat4(1.0f), true, nullptr, pieces);
  return pieces;
}

// Largest means the greatest length times width, and on a tie the lower index stays. The steering
// angle is in degrees and must become radians for the tangent: a wheelbase of 2.7 at 35 degrees
// gives a radius of about 3.86 before the slack factor.
planning::CarShape LargestCarShape() {
  const CarSpec* largest = &CarSpecFor(0);
  for (int i = 1; i < kCarCount; ++i)
    if (CarSpecFor(i).length * CarSpecFor(i).width > largest->length * largest->width) largest = &CarSpecFor(i);
  planning::CarShape car;
  car.length = largest->length;
  car.width = largest->width;
  car.wheelbase = largest->wheelbase;
  // As the autopilot plans it: a little wider than the steering lock allows.
  car.minTurningRadius = largest->wheelbase / std::tan(largest->maxSteerAngle / engine::kDegreesPerRadian) * kTurnRadiusSlack;
  car.margin = kCheckMargin;
  return car;
}

namespace {

// One floor of a level as the planner sees it.
struct Floor {
  float height = 0;
  LevelPlanningView view;
  std::unique_ptr<planning::CollisionGrid> grid;
  // Has to be checked before `grid` is used: a floor without ground returns early and leaves the
  // grid null.
  std::string problem;  // why it cannot be planned on
};

Floor FloorAt(const std::vector<LevelPiece>& pieces, float height) {
  Floor f;
  f.height = height;
  f.view = BuildPlanningView(pieces, height);
  // Bounds with no width mean that nothing drivable was found at this height.
  if (f.view.map.bounds.maxX <= f.view.map.bounds.minX) {
    f.problem = height == 0 ? "no ground to drive on" : fmt::format("no floor to drive on at height {:.1f}", height);
    return f;
  }
  f.grid = std::make_unique<planning::CollisionGrid>(f.view.map);
  if (!f.grid->problem().empty()) f.problem = "level cannot be planned on: " + f.grid->problem();
  return f;
}

// Rides are counted from 0, so a drive may search four floors: the ground and three above it.
constexpr int kMaxLiftRides = 3;

// The drives of one level for one car, leg by leg and floor by floor.
class LevelSolver {
 public:
  // The pieces are kept by reference for building upper floors later, so the caller's vector must
  // outlive the solver and stay unchanged.
  LevelSolver(const std::vector<LevelPiece>& pieces, const planning::CarShape& car)
      : pieces_(pieces), car_(car), ground_(FloorAt(pieces, 0)) {}

  const Floor& ground() const { return ground_; }
  std::vector<planning::PlanResult> legs;
  std::vector<float> legSeconds;  // each leg's drive time at the autopilot's speeds
  std::vector<float> legClearance;
  float liftSeconds = 0;          // time spent riding lifts

  // Plans from `from` to `to` on `floor` and keeps the drive as the next leg; the reason otherwise.
  bool Drive(const Floor& floor, const planning::CarPose& from, const planning::PlanGoal& to, std::string& why) {
    // A failed plan returns before anything is stored. That keeps `legs`, `legSeconds` and
    // `legClearance` the same length, with one index naming the same leg in all three.
    planning::PlanResult r = planner_.Plan(*floor.grid, {car_, from, to, {}});
    if (!r.ok()) {
      why = r.reason;
      return false;
    }
    // The time is estimated on the smoothed path, whereas the clearance below is measured at the
    // points of the plan before smoothing, which is also the path kept in `legs`.
    planning::PlannedPath smooth = planning::SmoothPath(r.path, *floor.grid, car_);
    planning::AssignTargetSpeeds(smooth);
    legSeconds.push_back(planning::EstimateDriveTime(smooth));
    float clearance = std::numeric_limits<float>::max();
    for (const planning::PathPoint& p : r.path.points)
      clearance = std::min(clearance, floor.grid->FindClearance({p.x, p.z, p.yaw}, car_));
    legClearance.push_back(clearance);
    legs.push_back(std::move(r));
    return true;
  }

  // Needs at least one stored leg, so it is called just after a successful Drive.
  planning::CarPose LastPose() const {
    const planning::PathPoint& p = legs.back().path.points.back();
    return {p.x, p.z, p.yaw};
  }

  // From `from` on the ground to a free spot, riding lifts up while a floor has no spot of its own.
  // Empty when done; else the problem.
  std::string DriveToSpot(planning::CarPose from, std::string where) {
    Floor upper;
    const Floor* floor = &ground_;
    for (int ride = 0;; ++ride) {
      std::string spotBlock, why;
      std::vector<planning::PlanGoal> freeSpots = FreeSpots(*floor, spotBlock);
      // The first spot that can be reached ends the search. If spots are free but none can be
      // reached, the drive fails here and no lift is tried.
      for (const planning::PlanGoal& g : freeSpots)
        if (Drive(*floor, from, g, why)) return "";
      if (!freeSpots.empty()) return fmt::format("no drive for the largest car from the {} to the spot: {}", where, why);
      if (floor->view.lifts.empty() || ride == kMaxLiftRides)
        return !spotBlock.empty() ? spotBlock : fmt::format("no parking spot on the floor at height {:.1f}", floor->height);
      // Up a lift: driven onto forwards, ridden up, left forwards on the floor above.
      const LevelLift* taken = nullptr;
      // The first lift that can be reached is taken for good; later lifts are not tried if the
      // floor above it turns out to be a dead end. The drive onto it is already stored as a leg.
      for (const LevelLift& lift : floor->view.lifts) {
        if (!Drive(*floor, from, GoalForLift(lift, car_), why)) continue;
        from = LiftRidePose(lift, car_);  // where the block stops the car
        taken = &lift;
        break;
      }
      if (!taken) return fmt::format("no drive for the largest car from the {} to a lift: {}", where, why);
      liftSeconds += taken->seconds;
      where = "top of lift " + taken->name;
      // From the second ride on, `floor` and `taken` point into `upper` itself. The new height is
      // worked out before the assignment replaces that floor, and `taken` must not be read
      // afterwards. Two lifts rising 3 each lead to heights 3 and then 6.
      upper = FloorAt(pieces_, floor->height + taken->rise);
      if (!upper.problem.empty()) return fmt::format("{}: {}", where, upper.problem);
      // The next leg starts where the ride ends, so the car has to fit there before any planning
      // from that pose.
      planning::Blocker b = upper.grid->FindBlocker(from, car_);
      if (b.kind != planning::BlockerKind::kNone)
        return fmt::format("the car at the {} is blocked by {}", where, planning::DescribeBlocker(b, upper.view.map));
      floor = &upper;
    }
  }

 private:
  // The spots the level may end on (a shown one, else a hidden second point) that the car fits in;
  // `blocked` tells of the first that it does not.
  std::vector<planning::PlanGoal> FreeSpots(const Floor& floor, std::string& blocked) const {
    std::vector<planning::PlanGoal> free;
    for (const planning::PlanGoal& g : floor.view.spots) {
      planning::Blocker b = floor.grid->FindBlocker(g.pose, car_);
      if (b.kind == planning::BlockerKind::kNone) {
        free.push_back(g);
      } else if (blocked.empty()) {
        // Kept for the first misfit alone; the caller uses this text when the floor has no free
        // spot and no further lift ride is possible.
        blocked = fmt::format("parking spot {} is blocked by {}", Pose(g.pose), planning::DescribeBlocker(b, floor.view.map));
      }
    }
    return free;
  }

  const std::vector<LevelPiece>& pieces_;
  planning::CarShape car_;
  Floor ground_;
  planning::PathPlanner planner_;
};

// The level's start points: the player's, and the opponent's where the scene races one.
std::string StartsOf(const ObjectDesc& level, int scene, std::vector<std::pair<std::string, planning::CarPose>>& starts) {
  // The player's start goes in first, and SolveLevel relies on index 0 being his. The level must
  // have at least one child.
  starts.emplace_back("start point", PoseOfDesc(level, level.children[0]));
  if (!SceneRules::ForScene(scene).needsOpponentStart) return "";
  if (level.children.size() < 2 || level.children[1].name != "OpponentStart")
    return "no opponent start point (child 1 'OpponentStart')";
  starts.emplace_back("opponent start", PoseOfDesc(level, level.children[1]));
  return "";
}

}  // namespace

// `index` counts from 0 and must lie within the file's levels. On a failure before the end the
// result carries the problem and no legs.
LevelSolution SolveLevel(const LevelFile& file, int index, int scene, const planning::CarShape& car) {
  LevelSolution out;
  const ObjectDesc& level = file.levels[size_t(index)];
  std::vector<LevelPiece> pieces = PiecesOfDesc(level);
  bool twoPoint = std::any_of(pieces.begin(), pieces.end(), [](const LevelPiece& p) { return p.firstPoint; });
  if (twoPoint && file.secondpoint) {
    std::vector<LevelPiece> second = PiecesOfDesc(*file.secondpoint);
    // These pieces count as active whatever their own flags say, because the scene starts with the
    // second point's object switched off.
    for (LevelPiece& p : second) p.active = true;
    pieces.insert(pieces.end(), second.begin(), second.end());
  }
  // The solver refers to `pieces`, so the second point's pieces have to be added before this.
  LevelSolver solver(pieces, car);
  const Floor& ground = solver.ground();
  if (!ground.problem.empty()) {
    out.problem = ground.problem;
    return out;
  }
  if (ground.view.spots.empty() && ground.view.lifts.empty()) {
    // Looks at every height and is used just to choose the message: a spot may exist on an upper
    // floor that no lift on the ground leads to.
    bool anySpot = std::any_of(pieces.begin(), pieces.end(), [](const LevelPiece& p) {
      return !p.trigger && (p.tag == "Finish" || p.tag == "Finish2");
    });
    out.problem = anySpot ? "no parking spot on the ground and no lift up to one" : "no parking spot";
    return out;
  }
  std::vector<std::pair<std::string, planning::CarPose>> starts;
  out.problem = StartsOf(level, scene, starts);
  if (!out.problem.empty()) return out;
  // Both starts are checked before any planning, so a blocked opponent start is reported even if
  // the player's drive would fail too.
  for (auto& [what, pose] : starts) {
    planning::Blocker b = ground.grid->FindBlocker(pose, car);
    if (b.kind == planning::BlockerKind::kOutOfBounds) {
      out.problem = fmt::format("{} {} is outside the level", what, Pose(pose));
      return out;
    }
    if (b.kind != planning::BlockerKind::kNone) {
      out.problem = fmt::format("{} {} is blocked by {}", what, Pose(pose), planning::DescribeBlocker(b, ground.view.map));
      return out;
    }
  }
  size_t playerLegs = 0;
  float playerRides = 0;
  for (size_t s = 0; s < starts.size(); ++s) {
    planning::CarPose from = starts[s].second;
    std::string label = starts[s].first;
    // Only the player goes through the first point; the opponent drives straight for the spot. The
    // preset reason is shown when there is no first point, since Drive is then not called to
    // replace it.
    if (twoPoint && s == 0) {
      std::string why = "the mission has no first point";
      if (ground.view.firstPoints.empty() || !solver.Drive(ground, from, ground.view.firstPoints[0], why)) {
        out.problem = fmt::format("no drive from the {} to the first point: {}", label, why);
        return out;
      }
      from = solver.LastPose();
      label = "first point";
    }
    out.problem = solver.DriveToSpot(from, label);
    if (!out.problem.empty()) return out;
    // Taken before the opponent's turn adds to the same totals. With two player legs and one for
    // the opponent, `legs` ends up with three and `playerLegs` is 2.
    if (s == 0) playerLegs = solver.legs.size(), playerRides = solver.liftSeconds;
  }
  // The player's drive time with the lift rides (the opponent's legs are not the player's).
  out.driveSeconds = playerRides;
  for (size_t i = 0; i < playerLegs; ++i) out.driveSeconds += solver.legSeconds[i];
  out.legs = std::move(solver.legs);
  out.legClearance = std::move(solver.legClearance);
  out.playerLegs = playerLegs;
  if (const ComponentDesc* limit = level.FindComponent("MyTime")) {
    // A missing "levelTime" reads as 0 and so fails against any positive drive time. A limit equal
    // to the drive passes, while 45 against 52.3 is reported. The legs are already in the result
    // by now and stay there with the problem.
    float seconds = limit->params.value("levelTime", 0.0f);
    if (seconds < out.driveSeconds) {
      out.problem = fmt::format("time limit {:.0f} s is below the planned drive of {:.1f} s", seconds, out.driveSeconds);
      return out;
    }
  }
  return out;
}

}  // namespace content
