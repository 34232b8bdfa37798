/*
 * Hides the lock image on enable if the stored multiplayer unlock value is not 0; it never shows
 * the image.
 */
#include "menu/CheckMultiplayerUnlock.h"

#include "menu/MenuCalls.h"
#include "platform/wiring.h"
#include "state/PrefKeys.h"

void CheckMultiplayerUnlock::OnEnable() {
  if (engine::PlayerPrefs::GetInt(PrefKeys::MultiplayerModeUnlock) != 0) engine::Show(MultiplayerLock, false);
}

void CheckMultiplayerUnlock::CheckWiring(engine::Wiring& wiring) const {
  wiring.Need(MultiplayerLock, "MultiplayerLock");
}
