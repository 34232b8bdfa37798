// A planned drive for a car standing in the current level: to the nearest parking point the level
// shows on the car's floor (the first point of a two-point mission before the spot), else onto a lift
// up; smoothed, with target speeds for a follower. The autopilot and the opponent drive these.
#pragma once

#include <string>
#include <vector>

#include "planning/path_planner.h"
#include "planning/planned_path.h"
#include "planning/speed_profile.h"
#include "platform/engine.h"

// A planner held by a component: a copied component (a car copied from a template) gets its own
// search buffers rather than sharing the original's.
struct OwnPlanner {
  planning::PathPlanner planner;
  OwnPlanner() = default;
  OwnPlanner(const OwnPlanner&) {}
  OwnPlanner& operator=(const OwnPlanner&) { return *this; }
};

struct DrivePlan {
  planning::PlannedPath path;    // empty when no drive was found
  engine::ObjectHandle target;   // the parking point driven to; null on the way to a lift
  bool toLift = false;
  std::string problem;           // why there is no drive
  bool ok() const { return !path.segments.empty(); }
};

// The parking points the level shows now, where a car should drive: the first points of two-point
// missions while there are any, else the shown "Finish"/"Finish2" boxes.
std::vector<engine::GameObject*> ShownParkingPoints();

// `margin`: metres kept clear of obstacles; where the full margin does not fit round the car's pose
// (after a knock against a wall) a quarter of it is tried.
DrivePlan PlanDrive(engine::GameObject& car, planning::PathPlanner& planner, float margin,
                    const planning::SpeedLimits& limits);
