// `curbside levels check [FILE...]`: validates level files (structure and tags as the loader defines
// them, start points, spots, time limits, opponent starts) and proves every level solvable by planning
// a drive for the largest car. One line per failing level; exit 1 when any fails.
#pragma once

#include <string>
#include <vector>

#include "app/cli.h"

namespace cli {

struct LevelCheckReport {
  int files = 0;
  int levels = 0;                     // levels checked (a refused file counts none)
  std::vector<std::string> failures;  // "FILE: level N: REASON" or "FILE: REASON", in file and level order
  float slowestPlanSeconds = 0;       // the slowest level, wall time
};

// The shipped level files, scenes 3..15.
std::vector<std::string> ShippedLevelFiles();

// Checks the files on `threads` worker threads (0: one per core).
LevelCheckReport CheckLevelFiles(const std::vector<std::string>& files, int threads = 0);

void AddLevelsCommand(CLI::App& app, const CommonOptions& common, Action& action);

}  // namespace cli
