// The level scenes 3..15: the level controller with the played level's template (dressed,
// carrying its surroundings), the panels, the crash-penalty popup, the scene's light, sky and chase
// camera, and the second parking point. The car comes from GlobalManager.Player when the
// controller starts.
#pragma once

#include <string>

namespace content {

inline constexpr int kFirstLevelScene = 3;
inline constexpr int kLastLevelScene = 15;

// The crash limit (`crasheAllowed`) of a level scene.
int CrashLimitFor(int buildIndex);
// Empty when the scene's level file is usable for the level it plays (`level`, counted from 1 in
// its mode; by default the current one); otherwise why the scene cannot start.
std::string CheckLevelScene(int buildIndex);
std::string CheckLevelScene(int buildIndex, int level);
// Builds the scene's objects; runs with the new scene active.
void BuildLevelScene(int buildIndex);

}  // namespace content
