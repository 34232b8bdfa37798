// What the game remembers from one level to the next while it runs: never saved, back at its start
// values when the shared run state is (state/RunState.h). One record, so that every piece of memory
// that outlives a level scene is found here.
#pragma once

struct AcrossLevels {
  // "Show me": fails in a row of one level, the level they were counted on (WayShower::LevelTag),
  // and whether the level's next attempt shows the way.
  int failsInARow = 0;
  int failedLevel = -1;
  bool wayRequested = false;
  // The rating of the level finished last, in stars (0 while a level is played).
  int lastStars = 0;

  static AcrossLevels memory;
};
