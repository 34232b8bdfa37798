#include "content/game_start.h"

#include <fmt/format.h>

#include "content/ad_objects.h"
#include "content/level_scene.h"
#include "content/service_objects.h"
#include "state/LevelRules.h"
#include "menu/MainMenuManager.h"
#include "state/GlobalManager.h"
#include "state/PlayerPrefManager.h"
#include "state/PrefKeys.h"
#include "state/Wallet.h"

namespace content {

void StartScene(int buildIndex) {
  // Whichever scene comes first, the store holds today's keys (a level started directly would
  // otherwise pay into them, and the splash's move later overwrite them with the old values).
  PlayerPrefManager::MoveLegacyKeys();
  engine::SceneManager::SetBuildList(BuildList());
  engine::SceneManager::LoadScene(buildIndex);
}

std::string StartLevel(std::string_view mode, int level, engine::GameObject* car, std::optional<int> bet) {
  PlayerPrefManager::MoveLegacyKeys();
  const ModeEntry* entry = LevelRules::FindMode(mode);
  if (!entry) return fmt::format("'{}' is not a mode", mode);
  int scene = LevelRules::SceneFor(*entry, level);
  if (scene < 0) return fmt::format("{} has levels 1 to {}", mode, entry->levels);
  if (!car) return "there is no car to drive";
  if (bet) {
    if (mode != ModeNames::MultiPlayerParking) return fmt::format("only {} takes a bet", ModeNames::MultiPlayerParking);
    if (!Wallet::CanPay(*bet)) return fmt::format("{} coins do not cover a bet of {}", Wallet::Coins(), *bet);
  }
  if (std::string reason = CheckLevelScene(scene, level); !reason.empty()) return reason;
  engine::PlayerPrefs::SetString(PrefKeys::Mode, std::string(mode));
  MainMenuManager::currentLevel = level;
  if (bet) MainMenuManager::CurrentBet = *bet;
  GlobalManager::Player = car;
  // What the first scene would have left running: the ad objects, the analytics and the toast.
  BuildAdObjects();
  BuildRunServices();
  StartScene(scene);
  return {};
}

}  // namespace content
