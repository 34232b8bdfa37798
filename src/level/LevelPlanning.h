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
#include "platform/animation.h"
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
  float liftRise = 0;               // a lift's stop block: how far its lift climbs (m)
  float liftSeconds = 0;            // and how long the ride takes
  // A moving obstacle (it slides to and fro by a looping animation): further world matrices it
  // passes through. The planner keeps clear of all of them, so a drive proved is clear at any time.
  std::vector<engine::Mat4> sweep;
};

// A lift the car can drive onto: its stop block (tagged "lift" or "new_lifter") ahead of the deck.
struct LevelLift {
  float x = 0, z = 0;     // the stop block's centre
  float yaw = 0;          // the heading of a car driving into the block
  float halfDepth = 0;    // the block's half extent along that heading
  float rise = 0, seconds = 0;
  std::string name;
};

struct LevelPlanningView {
  planning::PlanningMap map;
  std::vector<planning::PlanGoal> spots;        // "Finish"/"Finish2" boxes, shown or hidden
  std::vector<planning::PlanGoal> firstPoints;  // first points of two-point missions
  std::vector<LevelLift> lifts;                 // lifts standing on this floor
};

// Tops between kFloorBand below a floor and kGroundTop above it are that floor's road; a piece whose
// bottom is kOverheadClearance above the floor is a deck the car passes beneath (fly-over roads, the
// upper floor of a car park); pieces wholly below the floor belong to the floors beneath.
inline constexpr float kGroundTop = 0.05f;
inline constexpr float kFloorBand = 0.6f;
inline constexpr float kOverheadClearance = 2.3f;

// Planned arcs are this much wider than the steering lock allows: the lock shrinks with speed and the
// tyres slip a little, and a follower needs some steering in hand to get back onto the path.
inline constexpr float kTurnRadiusSlack = 1.35f;

// The view of the floor at height `floor` (0: the ground; a car park's upper deck after a lift).
LevelPlanningView BuildPlanningView(const std::vector<LevelPiece>& pieces, float floor = 0);

// The piece stands on the floor at height `floor` (its bottom is about there): which floor a parking
// box or a lift's stop block belongs to.
bool StandsOnFloor(const LevelPiece& piece, float floor);

// The colliders under `root`, hidden ones included (their `active` is false); `skip` and what it
// holds are left out (a car riding a lift is the lift's child, not an obstacle to itself).
std::vector<LevelPiece> PiecesOfObject(engine::GameObject& root, const engine::GameObject* skip = nullptr);

// Where a car stands: its root's ground position and yaw (degrees, 0 = +Z, +90 towards +X).
planning::CarPose PoseOf(const engine::Transform& t);

// The planned shape of a live car: its body collider, its axles and its steering lock. The turning
// radius is widened a little, so that a follower on the real tyres can hold the planned arcs.
planning::CarShape CarShapeOf(engine::GameObject& car, float margin);

// The goal of touching a parking point: its box centre, nose or tail in.
planning::PlanGoal GoalForBox(const LevelPiece& piece);

// Where `car` rides a lift: on its deck with the nose at the stop block, driven on forwards so that
// it leaves the lift the way it came on.
planning::CarPose LiftRidePose(const LevelLift& lift, const planning::CarShape& car);
// The goal of driving onto the lift: a little past the ride pose, so the car meets the block first.
planning::PlanGoal GoalForLift(const LevelLift& lift, const planning::CarShape& car);

// The most steps a sweep takes along one track, past one step per key: a far-travelling track
// takes longer steps.
inline constexpr int kMaxSweepSteps = 8000;

// The world matrices an object sweeps through when `clip` loops and moves the object itself (a
// position track on its own path): one every half metre or so of its travel. Empty for any other
// clip. `parent` is the world matrix of the object's parent, `rotation` and `scale` its local ones.
std::vector<engine::Mat4> SweepOf(const engine::AnimationClip& clip, const engine::Mat4& parent, engine::Quat rotation,
                                  engine::Vec3 scale);

// How far the lift above a stop block climbs and how long it takes: the first position track of the
// first clip of the nearest animation at or above the block (the lift itself, or its carrier).
struct LiftTravel {
  float rise = 0, seconds = 0;
};
LiftTravel LiftTravelOf(const engine::AnimationClip& clip);
