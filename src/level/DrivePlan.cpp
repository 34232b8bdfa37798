/*
 * Turns the current level into a planning problem for one car and solves it. The level's object
 * trees are walked for obstacles and for targets, the car's height picks the floor, and the goals
 * are tried nearest first until one yields a path, which is then smoothed and given speeds.
 * ShownParkingPoints uses the same walk and the same preference for first points, but does not
 * filter by floor.
 */
#include "level/DrivePlan.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "level/GameManager.h"
#include "level/LevelPlanning.h"
#include "level/OpenNextPoint.h"
#include "planning/path_smoother.h"
#include "platform/physics.h"

using engine::GameObject;

namespace {

// Parking points the car can drive to now: shown "Finish"/"Finish2" boxes and first points.
void CollectTargets(GameObject& o, std::vector<GameObject*>& spots, std::vector<GameObject*>& firsts) {
  // A hidden object ends the walk here, so its children are skipped as well.
  if (!o.activeInHierarchy()) return;
  bool solid = false;
  for (engine::Collider* c : o.GetComponents<engine::Collider>()) solid = solid || (!c->isTrigger() && c->enabled());
  // A first point that is also tagged "Finish" counts only as a first point.
  if (solid && o.GetComponent<OpenNextPoint>()) firsts.push_back(&o);
  else if (solid && (o.CompareTag("Finish") || o.CompareTag("Finish2"))) spots.push_back(&o);
  for (int i = 0; i < o.transform().childCount(); ++i) CollectTargets(*o.transform().GetChild(i)->gameObject(), spots, firsts);
}

std::vector<GameObject*> LevelRoots() {
  std::vector<GameObject*> roots;
  if (GameManager* gm = GameManager::gm.get()) {
    if (GameObject* level = gm->Levels.get()) roots.push_back(level);
    if (GameObject* second = gm->Secondpoint.get(); second && second->activeInHierarchy()) roots.push_back(second);
  }
  return roots;
}

LevelPiece PieceOfTarget(GameObject& o) {
  // The target's first solid piece stands for it; with none, a default piece is returned.
  std::vector<LevelPiece> pieces = PiecesOfObject(o);
  for (LevelPiece& p : pieces)
    if (!p.trigger) return p;
  return {};
}

}  // namespace

std::vector<GameObject*> ShownParkingPoints() {
  std::vector<GameObject*> spots, firsts;
  for (GameObject* root : LevelRoots()) CollectTargets(*root, spots, firsts);
  return firsts.empty() ? spots : firsts;
}

DrivePlan PlanDrive(GameObject& carObject, planning::PathPlanner& planner, float margin,
                    const planning::SpeedLimits& limits) {
  DrivePlan out;
  std::vector<LevelPiece> pieces;
  std::vector<GameObject*> spots, firsts;
  for (GameObject* root : LevelRoots()) {
    std::vector<LevelPiece> more = PiecesOfObject(*root, &carObject);
    pieces.insert(pieces.end(), more.begin(), more.end());
    CollectTargets(*root, spots, firsts);
  }
  // The car's root stands on its wheels' ground: that is the floor it drives on.
  float floor = carObject.transform().position().y;
  LevelPlanningView view = BuildPlanningView(pieces, floor);
  planning::CarPose start = PoseOf(carObject.transform());
  // The goals, nearest first: the parking points on this floor, else the lifts up.
  struct Goal {
    planning::PlanGoal goal;
    GameObject* target;
    float distance;
  };
  std::vector<Goal> goals;
  // While first points are shown, the spots are no fallback: if no first point stands on this
  // floor, goals stays empty and the lifts are tried.
  for (GameObject* t : firsts.empty() ? spots : firsts) {
    LevelPiece piece = PieceOfTarget(*t);
    if (!StandsOnFloor(piece, floor)) continue;
    engine::Vec3 p = t->transform().position();
    goals.push_back({GoalForBox(piece), t, std::hypot(p.x - start.x, p.z - start.z)});
  }
  std::sort(goals.begin(), goals.end(), [](const Goal& a, const Goal& b) { return a.distance < b.distance; });
  planning::CarShape car = CarShapeOf(carObject, margin);
  // Added after the sort, so lifts keep the order of view.lifts; their distance of 0 is never
  // compared.
  if (goals.empty())
    for (const LevelLift& lift : view.lifts) goals.push_back({GoalForLift(lift, car), nullptr, 0});
  if (goals.empty()) {
    out.problem = "no parking spot shown";
    return out;
  }
  planning::CollisionGrid grid(view.map);
  // Every goal is tried at the full margin before the reduced one: a margin of 0.4 m gives a
  // second round at 0.1 m. A farther goal with full clearance therefore wins over a nearer one
  // that needs the tight margin.
  for (float m : {margin, margin * 0.25f}) {
    car.margin = m;
    for (const Goal& g : goals) {
      planning::PlanResult r = planner.Plan(grid, {car, start, g.goal, {}});
      if (!r.ok()) {
        out.problem = r.reason;
        // The goals share one start pose, so a blocked start rules out the rest of this round;
        // only the smaller margin can help.
        if (r.status == planning::PlanStatus::kStartBlocked) break;
        continue;
      }
      out.path = planning::SmoothPath(r.path, grid, car);
      planning::AssignTargetSpeeds(out.path, limits);
      out.target = g.target;
      out.toLift = g.target == nullptr;
      out.problem = out.ok() ? "" : "an empty drive";
      return out;
    }
  }
  // No goal worked: path is empty and problem holds the reason of the last attempt.
  return out;
}
