// The set-up of the opponent mode: picks and places the computer-driven car, shows the opponent
// panel, and at the start signal sends the opponent on a planned drive to the spot.
#pragma once

#include "level/DrivePlan.h"
#include "platform/engine.h"
#include "platform/vehicle.h"

class AiManager : public engine::ComponentOf<AiManager> {
 public:
  // The opponent-mode set-up of the current scene; each new one replaces the last.
  static engine::Handle<AiManager> Instance;

  // -- Set by the scene.
  engine::ObjectHandle AiCarParent;       // every possible opponent car, one child each
  engine::ObjectHandle NoCoinPanel;       // shown when a retry is refused for lack of coins
  engine::ObjectHandle AiSelectionPanel;  // the opponent panel shown when the level starts

  // -- Set by code.
  engine::ObjectHandle AiPlayer;              // the chosen opponent car
  engine::Handle<AiCarController> AiController;  // its AI controller, off until the start signal
  engine::Handle<engine::Transform> StartPos;    // child 1 of the level template
  int LevelNo = 0;
  int carNo = 0;

  // The opponent's top speed, m/s, at level index 0 and its rise per level: early levels are easy
  // to win, late ones need good driving.
  float baseSpeed = 1.6f;
  float speedPerLevel = 0.26f;

  void Awake() override { Instance = this; }
  void CheckWiring(engine::Wiring& wiring) const override;
  void Start() override;
  // Watches the race: an opponent stuck or thrown off its path gets a new drive from where it is.
  void FixedUpdate() override;

  // The start signal: plans the opponent's drive to the nearest shown spot and switches its AI
  // controller on to follow it. False when there is no opponent car or no drive.
  bool StartOpponent();
  // The opponent's top speed for this level, m/s.
  float OpponentSpeed() const;
  // Drives planned for the opponent so far (the first one and every new one).
  int drivesPlanned() const { return drives_; }

 private:
  void SelectCars();
  // Plans from where the opponent stands and hands the drive to its AI controller.
  bool DriveOpponent();
  // A short straight drive away from what the opponent is stuck against (forwards or backwards).
  void BackOff(bool forwards);

  OwnPlanner planner_;
  bool racing_ = false;
  bool backingOff_ = false;
  float stuckFor_ = 0;
  int drives_ = 0;
};
