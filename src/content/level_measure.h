// How hard a level is, in numbers: the planned drive of the largest car through it (its direction
// changes, its length, its least clearance), how much room the spot leaves, a difficulty score made
// from those, and a digest of the layout that tells two levels apart. `curbside levels stats` prints
// these; the level generator aims its curves at them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/level_file.h"
#include "planning/car_shape.h"

namespace content {

struct LevelMeasure {
  std::string problem;                // empty when the level could be planned; the rest is then filled
  std::string kind;                   // the level's "kind", empty when it has none
  int cusps = 0;                      // changes between forward and reverse in the player's drive
  float minClearanceMetres = 0;       // least gap between the car's body and any obstacle on the drive
  std::optional<float> bayMargin;     // bay width (between its guide lines) minus the car's width, m
  std::optional<float> parallelRatio; // kerbside gap / car length, parallel parks only
  float pathMetres = 0;               // the player's drive, all legs
  std::optional<float> limitSeconds;  // the level's time limit
  float driveSeconds = 0;             // the planned drive's time at the autopilot's speeds
  float score = 0;
  std::string digest;                 // 16 hex digits
};

// Measures level `index` of `file` (of level scene `scene`) for `car`.
LevelMeasure MeasureLevel(const LevelFile& file, int index, int scene, const planning::CarShape& car);

// The difficulty score of a measured level (see the README's "Level stats").
float DifficultyScore(const LevelMeasure& m);

// A hash of the level's colliders and start points (positions and sizes to the centimetre), in
// whatever order the file lists them: two levels with the same digest have the same layout.
std::string LayoutDigest(const ObjectDesc& level);

// Spearman's rank correlation of two equally long series (ties take their mean rank); 0 when either
// series is constant or shorter than two.
double RankCorrelation(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace content
