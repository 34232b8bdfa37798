// Sets the parking aids up on the level's car once the level has placed it, and keeps them in step
// with the level: the sensors of the car's garage item with the HUD's proximity bars and the beeper,
// the reversing guide lines, the views' and the edge arrow's spot, the opening fly-over (once per
// level), "show me" after fails, the colour-safe spot and the slow-speed assist. It announces what
// it turned on for the command line. Nothing here changes the level's rules.
#pragma once

#include <string>

#include "level/LevelEvents.h"
#include "platform/engine.h"

class ParkingSensors;
class GuideLines;
class ParkingViews;
class ProximityBars;
class SpotPointer;

class ParkingAids : public engine::ComponentOf<ParkingAids> {
 public:
  // The slow-speed assist: within this gap of an obstacle or this far from the spot the car is held
  // to the slow speed class.
  static constexpr float kTightGap = 1.5f, kTightSpotDistance = 7.0f;

  // -- Set by the scene.
  engine::Handle<ProximityBars> bars;
  engine::Handle<SpotPointer> pointer;
  engine::ObjectHandle showMeButton;  // on the fail panel, shown once "show me" is offered
  engine::ObjectHandle flyoverHint;   // "tap to skip", shown while the opening fly-over plays
  engine::Handle<ParkingViews> views;  // the level camera's views

  engine::Handle<ParkingSensors> sensors() const { return sensors_; }
  engine::Handle<GuideLines> guides() const { return guides_; }
  engine::GameObject* spot() const { return spot_.get(); }
  int sensorItem() const { return sensorItem_; }
  bool assisting() const { return assisting_; }
  // What the player has on, for the RESULT line: "sensors:ITEM,view:VIEW" and the aids used, such as
  // "guides", "show-me", "slow-assist", "colour-safe", "large-controls".
  std::string Summary() const;

  void CheckWiring(engine::Wiring& wiring) const override;
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  bool SetUp();
  void FollowSpot();
  void Assist();
  void OnLevelEvent(const LevelEvent& event);

  bool setUp_ = false;
  int token_ = 0;
  int sensorItem_ = 0;
  bool guidesUsed_ = false, showingWay_ = false, assistUsed_ = false, assisting_ = false;
  float savedMaxSpeed_ = 0, savedTorque_ = 0;
  float spotCheck_ = 0;
  engine::Handle<ParkingSensors> sensors_;
  engine::Handle<GuideLines> guides_;
  engine::ObjectHandle spot_;
};
