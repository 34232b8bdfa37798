/*
 * Hides at most one mode lock image each time the object is enabled, by walking a table that pairs
 * stored unlock keys with image handles.
 */
#include "menu/CheckUnlockModes.h"

#include <utility>

#include "menu/MenuCalls.h"
#include "platform/wiring.h"
#include "state/PrefKeys.h"

void CheckUnlockModes::OnEnable() {
  const std::pair<std::string_view, engine::ObjectHandle*> locks[] = {
      {PrefKeys::UnlockModernMode, &ModernModeLock},       {PrefKeys::UnlockMissionMode, &MissionModeLock},
      {PrefKeys::UnlockTimerMode, &TimerModeLock},         {PrefKeys::UnlockSnowMode, &SnowModeLock},
      {PrefKeys::UnlockChallengeMode, &ChallengeModeLock}, {PrefKeys::UnlockQuickMode, &QuickModeLock},
  };
  for (const auto& [key, image] : locks) {
    if (engine::PlayerPrefs::GetInt(key) != 0) {
      engine::Show(*image, false);
      // The table's order is the priority: with both the mission and the snow key set, only the
      // mission image is hidden.
      return;
    }
  }
}

void CheckUnlockModes::CheckWiring(engine::Wiring& wiring) const {
  wiring.Need(TimerModeLock, "TimerModeLock");
  wiring.Need(SnowModeLock, "SnowModeLock");
}
