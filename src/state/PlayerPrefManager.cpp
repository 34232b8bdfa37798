/*
 * Carries saved integers from retired keys over to the current ones.
 */
#include "state/PlayerPrefManager.h"

#include "state/PrefKeys.h"

void PlayerPrefManager::MoveLegacyKeys() {
  using engine::PlayerPrefs;
  for (const PrefKeys::KeyMove& move : PrefKeys::LegacyKeyMoves()) {
    // Without this skip, an absent old key would write 0 over a current value.
    if (!PlayerPrefs::HasKey(move.oldKey)) continue;
    PlayerPrefs::SetInt(move.newKey, PlayerPrefs::GetInt(move.oldKey));
    PlayerPrefs::DeleteKey(move.oldKey);
  }
}
