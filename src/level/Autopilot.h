// Drives the player's car to the parking spot by itself: plans from the car's pose for the car's own
// size, then follows the smoothed path on the real physics through the car's input record (pure
// pursuit on the rear axle, throttle and brake towards the path's target speeds, the gear-change
// routine at each change of direction), and plans again when it is stuck or thrown off the path.
// Two-point missions are driven point by point as the level shows them; a spot on a car park's upper
// floor is reached by the lift: the car is driven onto it, and planned on from the floor above.
//
//   Autopilot::Engage(*car);   // headless autoplay, the menu's demo drive
#pragma once

#include <string>

#include "level/DrivePlan.h"
#include "planning/path_planner.h"
#include "planning/planned_path.h"
#include "platform/engine.h"
#include "platform/vehicle.h"

class Autopilot : public engine::ComponentOf<Autopilot> {
 public:
  // Puts `car` (an object with a CarController) under the autopilot; returns the autopilot, or null
  // when the object is no car. Engaging twice keeps the first one.
  static Autopilot* Engage(engine::GameObject& car);
  // Hands the car back: inputs released.
  static void Disengage(engine::GameObject& car);

  float margin = 0.2f;          // m kept clear of obstacles when planning
  float maxSpeed = 4.5f;        // m/s forwards
  float maxReverseSpeed = 2.2f;  // m/s backwards
  float settleTime = 0.3f;      // s after engaging before the first plan (the car lands on its wheels)

  // How the drive goes: plans made, the last planner failure.
  int plansMade() const { return plans_; }
  const std::string& lastProblem() const { return problem_; }
  const planning::PlannedPath& path() const { return path_; }

  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  bool Plan();
  void Follow(CarController& car, float dt);
  void BackOff(CarController& car, float dt);
  bool WantGear(CarController& car, int gear);
  bool TargetStillShown() const;

  OwnPlanner planner_;
  planning::PlannedPath path_;
  float wheelbase_ = 2.6f;  // the car's, read with each plan (the follower needs it every step)
  engine::ObjectHandle target_;  // the parking point being driven to (null on the way to a lift)
  bool toLift_ = false;
  bool held_ = false;            // kinematic last step: on a lift, held by a panel, or parked
  size_t segment_ = 0, cursor_ = 0;
  float engagedFor_ = 0;
  float stuckFor_ = 0;
  float backOffLeft_ = 0;
  float idleFor_ = 0;
  int backOffDirection_ = -1;
  int plans_ = 0;
  std::string problem_;
  bool havePath_ = false;
};
