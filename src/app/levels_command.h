// `curbside levels check [FILE...]`: validates level files (structure and tags as the loader defines
// them, start points, spots, time limits, opponent starts) and proves every level solvable by planning
// a drive for the largest car. One line per failing level; exit 1 when any fails.
// `curbside levels stats [FILE...]`: measures every level (content/level_measure.h), one line each.
#pragma once

#include <string>
#include <vector>

#include "app/cli.h"
#include "content/level_measure.h"

namespace cli {

struct LevelCheckReport {
  int files = 0;
  int levels = 0;                     // levels checked (a refused file counts none)
  std::vector<std::string> failures;  // "FILE: level N: REASON" or "FILE: REASON", in file and level order
  float slowestPlanSeconds = 0;       // the slowest level, wall time
};

struct LevelStatsRow {
  int modeIndex = 0;  // in the mode table's order
  std::string mode;
  int level = 0;      // within the mode, from 1
  content::LevelMeasure measure;
};

struct LevelStatsReport {
  std::vector<LevelStatsRow> rows;                          // by mode, then level
  std::vector<std::pair<std::string, double>> correlations; // per mode in the rows: rank correlation of score with level
  std::vector<std::string> failures;                        // files refused, levels that could not be planned
};

// Measures every level of the files (see content/level_measure.h) on `threads` workers (0: one per core).
LevelStatsReport LevelStatsOf(const std::vector<std::string>& files, int threads = 0);
// The report as `levels stats` prints it: a header, one tab-separated line per level, and after each
// mode's levels "MODE<TAB>rank_correlation<TAB>R".
std::string LevelStatsText(const LevelStatsReport& report);

// The shipped level files, scenes 3..15.
std::vector<std::string> ShippedLevelFiles();

// Checks the files on `threads` worker threads (0: one per core).
LevelCheckReport CheckLevelFiles(const std::vector<std::string>& files, int threads = 0);

void AddLevelsCommand(CLI::App& app, const CommonOptions& common, Action& action);

}  // namespace cli
