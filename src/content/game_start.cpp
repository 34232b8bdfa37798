/*
 * Starts scenes by build index. StartLevel tests the mode, the level, the car and the scene in
 * that order, returning the first reason found; only when all pass does it store the mode, level
 * and car and start the scene.
 */
#include "content/game_start.h"

#include <fmt/format.h>

#include "content/ad_objects.h"
#include "content/level_scene.h"
#include "content/service_objects.h"
#include "state/LevelRules.h"
#include "menu/MainMenuManager.h"
#include "state/GlobalManager.h"
#include "state/PrefKeys.h"

namespace content {

void StartScene(int buildIndex) {
  // The list goes in first because the index given to LoadScene refers to it.
  engine::SceneManager::SetBuildList(BuildList());
  engine::SceneManager::LoadScene(buildIndex);
}

std::string StartLevel(std::string_view mode, int level, engine::GameObject* car) {
  const ModeEntry* entry = LevelRules::FindMode(mode);
  if (!entry) return fmt::format("'{}' is not a mode", mode);
  int scene = LevelRules::SceneFor(*entry, level);
  if (scene < 0) return fmt::format("{} has levels 1 to {}", mode, entry->levels);
  if (!car) return "there is no car to drive";
  if (std::string reason = CheckLevelScene(scene); !reason.empty()) return reason;
  engine::PlayerPrefs::SetString(PrefKeys::Mode, std::string(mode));
  MainMenuManager::currentLevel = level;
  GlobalManager::Player = car;
  // What the first scene would have left running: the ad objects, the analytics and the toast.
  BuildAdObjects();
  BuildRunServices();
  StartScene(scene);
  return {};
}

}  // namespace content
