// "Show me": after two fails in a row on a level the fail panel offers to show the way, and the next
// attempt of that level draws the planner's drive on the ground (blue forwards, orange backwards)
// with a see-through ghost of the car driving it again and again. It never touches the player's car.
#pragma once

#include <vector>

#include "level/DrivePlan.h"
#include "planning/planned_path.h"
#include "platform/engine.h"
#include "platform/render.h"

class WayShower : public engine::ComponentOf<WayShower> {
 public:
  static constexpr int kFailsBeforeOffer = 2;

  // -- The offer, kept across the level's reloads (in AcrossLevels): fails in a row of one level,
  // and whether its next attempt shows the way.
  // The level being played, as one number (mode and level).
  static int LevelTag();
  static void RecordFail();
  static void RecordComplete();
  static bool Offered();
  // The fail panel's button: the next attempt of this level shows the way. Taken by the level start.
  static void Request();
  static bool TakeRequest();

  // The car whose drive is shown (the player's), set before the shower starts.
  engine::ObjectHandle car;
  float settleTime = 0.3f;  // s before planning: the car lands on its wheels first
  float ghostSpeed = 2.0f;  // m/s, at least; the planned target speeds when higher
  float pauseAtEnd = 1.0f;  // s the ghost waits in the spot before it starts again

  const planning::PlannedPath& path() const { return path_; }
  bool planned() const { return planned_; }
  const std::string& problem() const { return problem_; }
  engine::GameObject* ghost() const { return ghost_.get(); }

  void Update() override;
  void OnDestroy() override;

 private:
  bool Plan();
  void BuildLine(float floor);
  void BuildGhost(engine::GameObject& from);
  void MoveGhost(float dt);

  OwnPlanner planner_;
  planning::PlannedPath path_;
  bool planned_ = false, tried_ = false;
  std::string problem_;
  float waited_ = 0;
  float floor_ = 0;
  float along_ = 0, paused_ = 0;
  size_t cursor_ = 0;
  engine::ObjectHandle line_, ghost_;
};
