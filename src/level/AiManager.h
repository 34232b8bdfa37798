// The set-up of the opponent mode: picks and places the computer-driven car, shows the opponent
// panel, and at the start signal sends the opponent on a planned drive to the spot.
#pragma once

#include "platform/engine.h"
#include "platform/vehicle.h"

class AiManager : public engine::ComponentOf<AiManager> {
 public:
  // The opponent-mode set-up of the current scene; each new one replaces the last.
  static inline engine::Handle<AiManager> Instance;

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
  void Start() override;

  // The start signal: the opponent sets off for the nearest shown spot on a planned drive. False
  // when there is no opponent car.
  bool StartOpponent();
  // The opponent's top speed for this level, m/s.
  float OpponentSpeed() const;

 private:
  void SelectCars();
};
