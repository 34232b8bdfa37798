// One level played by the autopilot on the real physics, headless and in this process, as the menu
// would start it: for the level generator's drive test and for the tests. Runs on the calling
// thread and uses the game's shared state, so one trial at a time.
#pragma once

#include <string>

namespace cli {

struct AutoplayTrial {
  std::string outcome;  // "complete", "fail" (out of coins for crashes), "lost" (the opponent parked first), "timeout"
  int crashes = 0;
  double seconds = 0;   // game time to the outcome
  int plans = 0;        // plans the autopilot made
  std::string problem;  // the autopilot's last planning problem
  float finalY = 0;     // the car's height at the end (an upper deck after a lift)
};

struct TrialSetUp {
  std::string levelFile;  // empty: the shipped file of the level's scene
  int opponentCar = -1;   // the opponent's car (0..6) as after a lost race; -1: drawn as usual
  double limitSeconds = 90;
  bool playerIdle = false;  // nobody drives the player's car (the opponent races alone)
};

// The wall clock is held still, so an opponent drawn as usual (from a clock-seeded generator) is the
// same car every time.
AutoplayTrial PlayByAutopilot(const std::string& mode, int level, int car, const TrialSetUp& setUp = {});

}  // namespace cli
