// Planning on level data: the pieces of a level description, the largest car's planned shape, and the
// solvability check the level checker runs (start points, spots, the drives between them).
#pragma once

#include <string>
#include <vector>

#include "content/level_file.h"
#include "level/LevelPlanning.h"
#include "planning/path_planner.h"

namespace content {

// The colliders of a level description in scene coordinates (the level root stands at its own pose).
std::vector<LevelPiece> PiecesOfDesc(const ObjectDesc& level);

// An object's matrix in its parent's frame (position, rotation in degrees, scale).
engine::Mat4 LocalMatrix(const ObjectDesc& d);

// The largest of the player cars with the checker's safety margin.
planning::CarShape LargestCarShape();
inline constexpr float kCheckMargin = 0.25f;

struct LevelDrive {
  planning::CarPose from;
  planning::PlanGoal to;
  std::string what;  // "start to spot", "opponent start to spot", ...
};

struct LevelSolution {
  std::string problem;                   // empty when the level is solvable
  std::vector<planning::PlanResult> legs;  // the planned drives, in order
  std::vector<float> legClearance;         // per leg: the least gap between the car's body and anything, m
  size_t playerLegs = 0;                   // legs [0, playerLegs) are the player's drive
  float driveSeconds = 0;                  // estimated time of the player's drive
};

// Checks one level of a parsed file: start points inside the level, spots free, and a drive for `car`
// from each start to the spot (through the first point of a two-point mission). `timeLimit` > 0 is
// compared with the player's planned drive time.
LevelSolution SolveLevel(const LevelFile& file, int index, int scene, const planning::CarShape& car);

}  // namespace content
