// The planner's view of a level: its colliders, read from level data or from the live level, sorted
// into ground (the drivable bounds), obstacles, no-parking zones and parking points. The level checker,
// the autopilot and the opponent all plan on this one view, so what the checker proves solvable is
// what the cars drive.
#pragma once

#include <string>
#include <vector>

#include "planning/car_shape.h"
#include "planning/path_planner.h"
#include "planning/planning_map.h"
#include "platform/engine.h"

// One collider of a level with its object's world matrix.
struct LevelPiece {
  engine::Mat4 world{1.0f};
  bool round = false;               // sphere, capsule or cylinder: `radius` and `height` about `center`
  engine::Vec3 center{0, 0, 0};     // in the object's frame
  engine::Vec3 size{1, 1, 1};       // box extent (box and mesh colliders)
  float radius = 0.5f, height = 1.0f;
  std::string name;                 // object name, for failure reports
  std::string tag;
  bool trigger = false;
  bool active = true;               // the object is active in its hierarchy
  bool noParking = false;           // carries NoParking: a zone to keep off, not a wall
  bool firstPoint = false;          // carries OpenNextPoint: the first of two parking points
};

struct LevelPlanningView {
  planning::PlanningMap map;
  std::vector<planning::PlanGoal> spots;        // "Finish"/"Finish2" boxes, shown or hidden
  std::vector<planning::PlanGoal> firstPoints;  // first points of two-point missions
};

// Ground tops at or below this height (m) are road; a piece whose bottom is above kOverheadClearance is
// a deck the car passes beneath (fly-over roads, lift shafts' upper floors).
inline constexpr float kGroundTop = 0.05f;
inline constexpr float kOverheadClearance = 2.3f;

// Planned arcs are this much wider than the steering lock allows: the lock shrinks with speed and the
// tyres slip a little, and a follower needs some steering in hand to get back onto the path.
inline constexpr float kTurnRadiusSlack = 1.35f;

LevelPlanningView BuildPlanningView(const std::vector<LevelPiece>& pieces);

// The colliders under `root`, hidden ones included (their `active` is false).
std::vector<LevelPiece> PiecesOfObject(engine::GameObject& root);

// Where a car stands: its root's ground position and yaw (degrees, 0 = +Z, +90 towards +X).
planning::CarPose PoseOf(const engine::Transform& t);

// The planned shape of a live car: its body collider, its axles and its steering lock. The turning
// radius is widened a little, so that a follower on the real tyres can hold the planned arcs.
planning::CarShape CarShapeOf(engine::GameObject& car, float margin);

// The goal of touching a parking point: its box centre, nose or tail in.
planning::PlanGoal GoalForBox(const LevelPiece& piece);
