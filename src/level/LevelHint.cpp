/*
 * Hands its text to the level's HUD once, at the start or after the delay.
 */
#include "level/LevelHint.h"

#include "level/HudManager.h"

void LevelHint::Start() {
  auto show = [this] {
    if (HudManager* hud = HudManager::hud.get()) hud->ShowLevelHint(text, seconds);
  };
  if (delay > 0) Invoke("ShowHint", delay, show);
  else show();
}
